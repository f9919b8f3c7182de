#pragma once
// Numbered map files holding both maps, with progress screens.
#include "platform/platform.h"

// Both return true on success. A failed save leaves the map file already on
// disk as it was; a failed load changes no cell. Either way a progress screen
// shows the reason, which also stays here ("" after a success). A save holds
// map/<n>.map.lock while it runs, so that another save of the same number,
// in any process, is refused; it writes a temporary file of its own and
// removes those of saves that died. A load takes only a file of exactly the
// saved length whose cells are all 0 or 1.
bool save_map(int number);
bool load_map(int number);

extern const char *map_file_reason;

// Where each stage of a transfer (the stage's text, or the reason it
// failed) is shown before its pause; the picture is the caller's, so the
// files need not know how frames are drawn. Null, as at start: no screen,
// the pauses all the same.
void report_map_stages_to(void (*screen)(const char *stage));

// Every byte written to the file, however many WriteFile takes a call; false
// when a call fails or takes none. For the files kept beside a map too.
bool write_all(HANDLE file, const unsigned char *data, DWORD length);
