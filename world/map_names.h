#pragma once
// The names in the map folder, .\map\ under the working folder: every name
// of a map file, a lock, a companion or a temporary file is made here.
#include <cstddef>

// ".\map\<name>", or the folder itself for "".
void map_folder_name(char *out, size_t size, const char *name);
// ".\map\<number>.<kind>": kind "map" is the map file, "map.lock" its lock,
// a companion's extension ("seen") the file beside it.
void map_file_name(char *out, size_t size, int number, const char *kind = "map");
// "map/<number>.<kind>", as a reason names the file to the player.
void map_file_shown(char *out, size_t size, int number, const char *kind);
