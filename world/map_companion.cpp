/*
 * Writes, moves into place and reads back one extra file beside a numbered map, as the registered
 * descriptor directs: it supplies the extension, the bytes to write and the function that takes
 * them back. A save goes through companion_refusal, write_companion and place_companion in that
 * order, since the last works on the two file names the second left in static buffers. A load
 * needs read_companion alone. Failures come back as text in a shared buffer.
 */
#include "world/map_companion.h"

#include <cstdio>

#include "platform/platform.h"
#include "world/map_io.h"
#include "world/map_names.h"
#include "world/map_stages.h"

namespace {

// Null until keep_beside_maps is called. Writing and reading use it unchecked, so callers test
// kept_companion first.
const map_companion *companion;
char companion_filename[256];
char companion_temp_filename[256];
// Reasons returned to callers point in here, so the next one formed overwrites the last.
char companion_text[64];

// Allocated at the first load that reads one, and kept, like every buffer.
unsigned char *companion_staging;

void name_companion(int number)
{
    map_file_name(companion_filename, sizeof companion_filename, number, companion->extension);
}

// The format must take the number first and the companion's name second.
const char *companion_reason(int number, const char *how)
{
    snprintf(companion_text, sizeof companion_text, how, number, companion->what);
    return companion_text;
}

// What stands at the companion's name and keeps it out, for the reason.
const char *companion_kept_out(int number, const char *by)
{
    char shown[64];
    map_file_shown(shown, sizeof shown, number, companion->extension);
    // The precisions make the longest text fit: 23 characters with an 11-character number, then
    // 24, 4 and 12 make 63, and the terminator fills the 64.
    snprintf(companion_text, sizeof companion_text, "Map %d saved; %.24s is %.12s", number, shown, by);
    return companion_text;
}

}  // namespace

// Keeps the pointer, not a copy: the descriptor must outlive every save and load.
void keep_beside_maps(const map_companion *kept) { companion = kept; }

const map_companion *kept_companion() { return companion; }

const char *companion_refusal(int number, bool had_old)
{
    if (!companion)
        return nullptr;
    name_companion(number);
    // These are the attributes of the link itself, so one whose target is gone is refused too.
    const DWORD there = GetFileAttributesA(companion_filename);
    if (there == INVALID_FILE_ATTRIBUTES || !(there & FILE_ATTRIBUTE_REPARSE_POINT))
        return nullptr;
    char shown[64], what[96];
    map_file_shown(shown, sizeof shown, number, companion->extension);
    snprintf(what, sizeof what, "%s is a link", shown);
    return save_reason(what, had_old);
}

bool write_companion(int number, uint64_t map_check, const char **reason)
{
    name_companion(number);
    // Emptied first, so that a return before the file is created leaves no stale name to delete.
    companion_temp_filename[0] = '\0';
    const DWORD there = GetFileAttributesA(companion_filename);
    if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY)) {
        *reason = companion_kept_out(number, "a folder");
        return false;
    }
    DWORD length = 0;
    const unsigned char *bytes = companion->bytes(map_check, &length);
    HANDLE file = create_temp_file(companion_temp_filename, sizeof companion_temp_filename, number,
                                   companion->extension);
    bool written = file != INVALID_HANDLE_VALUE && write_all(file, bytes, length);
    DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE) {
        if (written)
            written = finish_file(file);
        else
            CloseHandle(file);
        if (!written)
            error = GetLastError();
    }
    if (written)
        return true;
    // The error is already in a local, so this deletion cannot change the reason chosen below.
    remove_companion_temp();
    *reason = companion_reason(number, disk_full(error) ? "Map %d saved; %s: disk full" : "Map %d saved but not its %s");
    return false;
}

bool place_companion(int number, const char **reason)
{
    if (MoveFileExA(companion_temp_filename, companion_filename, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // The temporary file now has its final name; nothing is left to remove.
        companion_temp_filename[0] = '\0';
        return true;
    }
    // Windows refuses to replace a read-only file.
    const DWORD there = GetFileAttributesA(companion_filename);
    *reason = there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_READONLY)
                  ? companion_kept_out(number, "read-only")
                  : companion_reason(number, "Map %d saved but not its %s");
    remove_companion_temp();
    return false;
}

void remove_companion_temp()
{
    if (companion_temp_filename[0] != '\0')
        DeleteFileA(companion_temp_filename);
    // An empty name means no file, so a second call does nothing.
    companion_temp_filename[0] = '\0';
}

companion_take read_companion(int number, uint64_t map_check)
{
    name_companion(number);
    HANDLE file = CreateFileA(companion_filename, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        snprintf(companion_text, sizeof companion_text,
                 error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? "No %s kept" : "Cannot open %s",
                 companion->what);
        return {false, companion_text};
    }
    // One byte past the largest, so that a longer file shows as one.
    if (!companion_staging)
        companion_staging = file_aligned_buffer(static_cast<size_t>(companion->largest) + 1);
    DWORD length = 0;
    const read_result result = read_all(file, companion_staging, companion->largest + 1, &length);
    CloseHandle(file);
    // A short read is the usual case: were the largest 100, a 60-byte file gives length 60, and
    // one of 101 or more gives 101.
    if (result == read_failed) {
        snprintf(companion_text, sizeof companion_text, "Cannot read %s", companion->what);
        return {false, companion_text};
    }
    return companion->take(companion_staging, length, map_check);
}
