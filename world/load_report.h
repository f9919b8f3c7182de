#pragma once
// What the asset loaders share: opening a file to read it, the reason an
// open failed, and the line that names a file that did not load.
#include "platform/platform.h"

// Read access alone and never created: assets may be read-only, and a
// missing one must not leave an empty file behind.
HANDLE open_asset(const char *path);
// Why open_asset failed, from the last error: "no such file", "no such
// folder", "access denied", "not a regular file" or "cannot be opened".
const char *open_failure_reason();
// "<program>: cannot load <kind> <path>: <reason>" on standard error and
// the debugger output.
void report_load_failure(const char *program, const char *kind, const char *path, const char *reason);
