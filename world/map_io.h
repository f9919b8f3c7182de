#pragma once
// The file calls a map transfer makes, each with the care it needs: every
// byte written and read, files of a save opened without following a link,
// temporary files made new, a folder flushed, and buffers that lie as the
// file's bytes lie in the system's cache.
#include <cstddef>

#include "platform/platform.h"

// Every byte written to the file, however many WriteFile takes a call; false
// when a call fails or takes none.
bool write_all(HANDLE file, const unsigned char *data, DWORD length);

enum read_result { read_complete, read_short, read_failed };
// Reads until length bytes are in or the file ends; *got, if given, says
// how many came.
read_result read_all(HANDLE file, unsigned char *data, DWORD length, DWORD *got = nullptr);

bool disk_full(DWORD error);

// Opens a file of a save without ever going through a link at its name.
HANDLE open_unfollowed(const char *name, DWORD access, DWORD share, DWORD disposition);

// Flushed and closed; false with the error of the call that failed.
bool finish_file(HANDLE file);

// A new file at a name no other save can choose, under the map's number and
// the kind given ("map", "seen"): .\map\<n>.<kind>.<process>-<count>.tmp.
// The name goes into name, "" when none was made.
HANDLE create_temp_file(char *name, size_t size, int number, const char *kind);

// The folder that holds the file named, flushed so that the renames into it
// last. A system that cannot flush a folder (Windows on some file systems,
// or a handle it will not flush) has nothing to confirm, which is not a
// failure.
enum folder_flush { folder_flushed, folder_flush_unsupported, folder_flush_failed };
folder_flush flush_folder_of(const char *path);

// Bytes of a buffer allocated once and kept, whose start lies on a 64-byte
// line as a file's first byte does in the system's cache: the system copies
// a read into it a line at a time, several times faster than into a buffer
// whose bytes lie across lines.
unsigned char *file_aligned_buffer(size_t bytes);
