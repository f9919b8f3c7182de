#include "world/map_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "world/voxel_map.h"

const char *map_file_reason = "";
const char *map_companion_reason = "";
static void (*map_progress_screen)(const map_stage &stage);
static const map_companion *companion;

void report_map_stages_to(void (*screen)(const map_stage &stage))
{
    map_progress_screen = screen;
}

void keep_beside_maps(const map_companion *kept)
{
    companion = kept;
}

namespace {
DWORD stage_pause_ms = 1000;
bool early_refusal_screens = true;
}  // namespace

void pace_map_transfers(DWORD pause_ms, bool refusal_screen)
{
    stage_pause_ms = pause_ms;
    early_refusal_screens = refusal_screen;
}

void map_file_name(char *name, size_t size, int number)
{
    snprintf(name, size, ".\\map\\%d.map", number);
}

// WriteFile may take fewer bytes than asked; a call that takes none is a
// failure, or the loop would never end.
bool write_all(HANDLE file, const unsigned char *data, DWORD length)
{
    while (length > 0) {
        DWORD writelength = 0;
        if (!WriteFile(file, data, length, &writelength, nullptr) || writelength == 0 || writelength > length)
            return false;
        data += writelength;
        length -= writelength;
    }
    return true;
}

// ---- the check of a map's bytes ------------------------------------------------

namespace {

constexpr uint64_t check_odd = 0x9E3779B97F4A7C15ull;

uint64_t rotate(uint64_t v, int by) { return v << by | v >> (64 - by); }

uint64_t word_at(const unsigned char *p)
{
    uint64_t word;
    std::memcpy(&word, p, 8);  // as the bytes lie on a little-endian machine
    return word;
}

// Each step is a bijection of the running value for a given word and of the
// word for a given value, so two chunks that differ in one word always
// differ in their check.
uint64_t check_step(uint64_t h, uint64_t word) { return (rotate(h, 23) ^ word) * check_odd; }

// A chunk's check from its running value after the words before `from`:
// the remaining whole words, the tail (an empty one too) and the last mix.
uint64_t finish_chunk_check(uint64_t h, const unsigned char *data, size_t length, size_t from)
{
    size_t i = from;
    for (; i + 8 <= length; i += 8)
        h = check_step(h, word_at(data + i));
    uint64_t tail = 0;
    for (size_t k = 0; i + k < length; ++k)
        tail |= static_cast<uint64_t>(data[i + k]) << (8 * k);
    h = check_step(h, tail);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ h >> 32;
}

// The checks of up to four chunks side by side: each chunk's is one chain of
// multiplications, each waiting on the one before, so a chain alone leaves
// the multiplier idle most of the time and four keep it busy. A lane without
// a chunk of its own repeats the first. With copies, each chunk's bytes are
// also written there as they are read, which costs the check nothing more.
constexpr int check_lanes = 4;

template <bool copy>
void chunk_checks(const unsigned char *const *data, const size_t *length, int count, uint64_t *out,
                  unsigned char *const *copies)
{
    const unsigned char *lane[check_lanes];
    unsigned char *copy_lane[check_lanes] = {};
    uint64_t h[check_lanes];
    size_t words = SIZE_MAX;
    for (int k = 0; k < check_lanes; ++k) {
        const int chunk = k < count ? k : 0;
        lane[k] = data[chunk];
        if (copy)
            copy_lane[k] = copies[chunk];
        h[k] = check_odd ^ length[chunk];
        words = length[chunk] / 8 < words ? length[chunk] / 8 : words;
    }
    for (size_t w = 0; w < words; ++w)
        for (int k = 0; k < check_lanes; ++k) {
            const uint64_t word = word_at(lane[k] + 8 * w);
            h[k] = check_step(h[k], word);
            if (copy)
                std::memcpy(copy_lane[k] + 8 * w, &word, 8);
        }
    for (int k = 0; k < count; ++k) {
        out[k] = finish_chunk_check(h[k], data[k], length[k], 8 * words);
        if (copy)
            std::memcpy(copies[k] + 8 * words, data[k] + 8 * words, length[k] - 8 * words);
    }
}

// The checks of a section's chunks, in order, added to the file's; with a
// copy, the section is also copied there.
template <bool copy>
void add_section(uint64_t *check, const unsigned char *section, size_t length, unsigned char *copy_to = nullptr)
{
    const unsigned char *data[check_lanes];
    unsigned char *copies[check_lanes];
    size_t lengths[check_lanes];
    int count = 0;
    for (size_t position = 0; position < length; position += map_chunk_bytes) {
        data[count] = section + position;
        copies[count] = copy ? copy_to + position : nullptr;
        lengths[count] = length - position < static_cast<size_t>(map_chunk_bytes) ? length - position : map_chunk_bytes;
        if (++count < check_lanes && position + map_chunk_bytes < length)
            continue;
        uint64_t values[check_lanes];
        chunk_checks<copy>(data, lengths, count, values, copies);
        for (int k = 0; k < count; ++k)
            *check = (rotate(*check, 17) ^ values[k]) * check_odd;
        count = 0;
    }
}

}  // namespace

// In the chunks a transfer moves: each map's section of a file on its own.
uint64_t map_check_of_file_bytes(const unsigned char *data, size_t length)
{
    const size_t section = static_cast<size_t>(map_cells) - 1;
    uint64_t check = 0;
    for (size_t start = 0; start < length; start += section)
        add_section<false>(&check, data + start, length - start < section ? length - start : section);
    return check;
}

namespace {

constexpr DWORD chunk_bytes = map_chunk_bytes;
// A failure's reason stays on its screen this long.
constexpr DWORD failure_pause_ms = 1000;

// The stage the transfer under way has begun: 0 before the first.
int stage_number;

char filename[256];
char temp_filename[256];
char companion_filename[256];
char companion_temp_filename[256];
char lock_filename[256];
char reason_text[64];
char companion_text[64];

// Both sections, so that a load can check the whole file before it touches
// a cell. Allocated at the first load and kept, like every other buffer.
unsigned char *load_staging;
unsigned char *companion_staging;

// The last cell of each map is not stored: a section is one byte short.
DWORD section_bytes() { return static_cast<DWORD>(map_cells - 1); }

DWORD chunk_length(DWORD position)
{
    const DWORD total = static_cast<DWORD>(map_cells);
    return position + chunk_bytes < total ? chunk_bytes : total - position - 1;
}

void show_progress(const char *stage)
{
    ++stage_number;
    if (map_progress_screen)
        map_progress_screen(map_stage{stage, stage_number, false});
}

enum read_result { read_complete, read_short, read_failed };

// Reads until length bytes are in or the file ends; *got, if given, says
// how many came.
read_result read_all(HANDLE file, unsigned char *data, DWORD length, DWORD *got = nullptr)
{
    DWORD total = 0;
    read_result result = read_complete;
    while (total < length) {
        DWORD readlength = 0;
        if (!ReadFile(file, data + total, length - total, &readlength, nullptr) || readlength > length - total) {
            result = read_failed;
            break;
        }
        if (readlength == 0) {
            result = read_short;  // end of file
            break;
        }
        total += readlength;
    }
    if (got)
        *got = total;
    return result;
}

bool give_up(const char *reason)
{
    map_file_reason = reason;
    if (stage_number == 0 && !early_refusal_screens)
        return false;
    if (map_progress_screen)
        map_progress_screen(map_stage{reason, stage_number, true});
    Sleep(failure_pause_ms);
    return false;
}

bool disk_full(DWORD error) { return error == ERROR_HANDLE_DISK_FULL || error == ERROR_DISK_FULL; }

// Opens a file of a save without ever going through a link at its name.
HANDLE open_unfollowed(const char *name, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileA(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

// ---- the lock ----------------------------------------------------------------
//
// map/<n>.map.lock: a save holds it with no sharing, a load with reading
// shared. The file itself stays; a handle's hold on it goes when the save
// or load ends or its process dies.

HANDLE map_lock = INVALID_HANDLE_VALUE;

void lock_name(char *name, size_t size, int number)
{
    snprintf(name, size, ".\\map\\%d.map.lock", number);
}

void unlock_map()
{
    if (map_lock != INVALID_HANDLE_VALUE)
        CloseHandle(map_lock);
    map_lock = INVALID_HANDLE_VALUE;
}

// Whether a load holds a lock that a save could not take: a load lets a
// reader in but keeps a writer out; a save keeps both out.
bool load_holds(const char *name)
{
    HANDLE reader = open_unfollowed(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (reader == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(reader);
    HANDLE writer = open_unfollowed(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (writer != INVALID_HANDLE_VALUE) {
        CloseHandle(writer);
        return false;  // nobody holds it now
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// ---- saving ------------------------------------------------------------------

unsigned temp_counter;

void remove_temp_files()
{
    if (temp_filename[0] != '\0')
        DeleteFileA(temp_filename);
    if (companion_temp_filename[0] != '\0')
        DeleteFileA(companion_temp_filename);
    temp_filename[0] = companion_temp_filename[0] = '\0';
}

bool give_up_save(HANDLE file, const char *reason)
{
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    remove_temp_files();
    unlock_map();
    return give_up(reason);
}

// Nobody else has the file open: a share mode of 0 would be refused.
bool unused_file(const char *name)
{
    HANDLE file = open_unfollowed(name, GENERIC_READ, 0, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// Past a map number, a kind of file of a save: "map", or a companion's
// extension, lower-case letters.
const char *past_kind(const char *name)
{
    const char *p = name;
    while (*p >= 'a' && *p <= 'z')
        ++p;
    return p != name && *p == '.' ? p + 1 : nullptr;
}

// A temporary file of a save: "<n>.<kind>.<process>-<count>.tmp", or the
// older "<n>.<kind>.tmp", whether or not this program keeps that kind. Its
// map number, or false for any other name.
bool temp_file_number(const char *name, int *number)
{
    char *end = nullptr;
    const long value = strtol(name, &end, 10);
    if (end == name || *end != '.' || value < -1000000000L || value > 1000000000L)
        return false;
    const char *rest = past_kind(end + 1);
    if (!rest)
        return false;
    if (strcmp(rest, "tmp") != 0) {
        const char *p = rest;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (p == rest || *p++ != '-')
            return false;
        const char *count = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (p == count || strcmp(p, ".tmp") != 0)
            return false;
    }
    *number = static_cast<int>(value);
    return true;
}

// Temporary files of saves that died are removed: those of this number
// (whose lock this save holds), and those of another number whose lock
// nobody holds. A file still open anywhere is left alone either way. A link
// at a temporary name is never a save's own, whoever planted it: it goes.
void remove_leftovers(int number)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(".\\map\\*.tmp", &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        int owner = 0;
        if (!temp_file_number(found.cFileName, &owner))
            continue;
        char path[300];
        snprintf(path, sizeof path, ".\\map\\%s", found.cFileName);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            DeleteFileA(path);
            continue;
        }
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        HANDLE owner_lock = INVALID_HANDLE_VALUE;
        if (owner != number) {
            char name[256];
            lock_name(name, sizeof name, owner);
            owner_lock = open_unfollowed(name, GENERIC_READ, 0, OPEN_EXISTING);
            if (owner_lock == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND)
                continue;  // that number's save or load is under way, or its lock cannot be told
        }
        if (unused_file(path))
            DeleteFileA(path);
        if (owner_lock != INVALID_HANDLE_VALUE)
            CloseHandle(owner_lock);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// The reason a save gives, with what became of the map already there.
const char *save_reason(const char *what, bool had_old)
{
    snprintf(reason_text, sizeof reason_text, "%s, %s", what, had_old ? "old one kept" : "none saved");
    return reason_text;
}

// The lock taken for a save, or why not.
const char *lock_for_saving(int number, bool had_old)
{
    lock_name(lock_filename, sizeof lock_filename, number);
    const DWORD attributes = GetFileAttributesA(lock_filename);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return save_reason("Lock file is a link", had_old);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return save_reason("Lock file is a folder", had_old);
    }
    map_lock = open_unfollowed(lock_filename, GENERIC_READ, 0, OPEN_ALWAYS);
    if (map_lock != INVALID_HANDLE_VALUE)
        return nullptr;
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION) {
        snprintf(reason_text, sizeof reason_text,
                 load_holds(lock_filename) ? "A load of map %d is under way" : "Another save of map %d is under way",
                 number);
        return reason_text;
    }
    if (error == ERROR_CANT_ACCESS_FILE)
        return save_reason("Lock file is not a file", had_old);
    if (error == ERROR_CANT_RESOLVE_FILENAME)
        return save_reason("Lock file is a link", had_old);
    if (error == ERROR_ACCESS_DENIED) {
        const DWORD now = GetFileAttributesA(lock_filename);
        if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY))
            return save_reason("Lock file is a folder", had_old);
        return save_reason("Map folder not writable", had_old);
    }
    if (disk_full(error))
        return save_reason("Disk full", had_old);
    return save_reason("Cannot create lock file", had_old);
}

// All that can be told before writing: the folder, the file in the way,
// another save or a load of the same number. Null when the save may go
// ahead; *had_old says whether a map file is there to keep.
const char *check_before_saving(int number, bool *had_old)
{
    *had_old = false;
    const DWORD folder = GetFileAttributesA(".\\map");
    if (folder == INVALID_FILE_ATTRIBUTES || !(folder & FILE_ATTRIBUTE_DIRECTORY))
        return "No map folder, none saved";

    const DWORD target = GetFileAttributesA(filename);
    // A link that names nothing, or goes round, has nothing to save through.
    if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_REPARSE_POINT)) {
        HANDLE named = CreateFileA(filename, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (named == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_CANT_RESOLVE_FILENAME)
                return "Map file is a broken link, none saved";
        } else {
            CloseHandle(named);
        }
    }
    if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_DIRECTORY))
        return "Map file is a folder, none saved";
    *had_old = target != INVALID_FILE_ATTRIBUTES;

    if (const char *refusal = lock_for_saving(number, *had_old))
        return refusal;
    if (!*had_old)
        return nullptr;  // a first save
    if (target & FILE_ATTRIBUTE_READONLY)
        return "Map file is read-only, old one kept";
    HANDLE probe = CreateFileA(filename, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_CANT_ACCESS_FILE) {
        *had_old = false;
        return "Not a regular file, none saved";
    }
    if (probe != INVALID_HANDLE_VALUE)
        CloseHandle(probe);
    return nullptr;
}

// A new file at a name no other save can choose: this process's id and a
// count, under the name given.
HANDLE create_temp_file(char *name, size_t size, int number, const char *kind)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        snprintf(name, size, ".\\map\\%d.%s.%lu-%u.tmp", number, kind,
                 static_cast<unsigned long>(GetCurrentProcessId()), temp_counter++);
        file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE)
        name[0] = '\0';  // not ours to remove
    return file;
}

// Flushed and closed; false with the error of the call that failed.
bool finish_file(HANDLE file)
{
    if (!FlushFileBuffers(file)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        SetLastError(error);
        return false;
    }
    return CloseHandle(file);
}

const char *companion_reason(int number, const char *how)
{
    snprintf(companion_text, sizeof companion_text, how, number, companion->what);
    return companion_text;
}

// What stands at the companion's name and keeps it out, for the reason.
const char *companion_kept_out(int number, const char *by)
{
    snprintf(companion_text, sizeof companion_text, "Map %d saved; map/%d.%s is %s", number, number,
             companion->extension, by);
    return companion_text;
}

void name_companion(int number)
{
    snprintf(companion_filename, sizeof companion_filename, ".\\map\\%d.%s", number, companion->extension);
}

// The companion's temporary file, whole and closed, beside the map's: false,
// with map_companion_reason saying why, when it could not be written.
bool write_companion(int number, uint64_t check)
{
    name_companion(number);
    const DWORD there = GetFileAttributesA(companion_filename);
    if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY)) {
        map_companion_reason = companion_kept_out(number, "a folder");
        return false;
    }
    DWORD length = 0;
    const unsigned char *bytes = companion->bytes(check, &length);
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
    if (companion_temp_filename[0] != '\0')
        DeleteFileA(companion_temp_filename);
    companion_temp_filename[0] = '\0';
    map_companion_reason =
        companion_reason(number, disk_full(error) ? "Map %d saved; %s: disk full" : "Map %d saved but not its %s");
    return false;
}

}  // namespace

bool save_map(int number)
{
    map_file_name(filename, sizeof filename, number);
    temp_filename[0] = companion_temp_filename[0] = '\0';
    stage_number = 0;
    map_companion_reason = "";

    bool had_old = false;
    if (const char *refusal = check_before_saving(number, &had_old))
        return give_up_save(INVALID_HANDLE_VALUE, refusal);
    remove_leftovers(number);

    const char *const write_failed = had_old ? "Write failed, old map kept" : "Write failed, none saved";
    const char *const full = had_old ? "Disk full, old map kept" : "Disk full, none saved";

    // The new map goes beside the old one and replaces it only when whole.
    HANDLE file = create_temp_file(temp_filename, sizeof temp_filename, number, "map");
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (disk_full(error))
            return give_up_save(file, full);
        if (error == ERROR_ACCESS_DENIED)
            return give_up_save(file, save_reason("Map folder not writable", had_old));
        return give_up_save(file, save_reason("Cannot create map file", had_old));
    }

    const unsigned char *const sections[2] = {dungeon_map, flag_map};
    const char *const messages[2] = {"Saving dungeon maps", "Saving flag maps"};
    for (int section = 0; section < 2; ++section) {
        for (DWORD position = 0; position < static_cast<DWORD>(map_cells); position += chunk_bytes) {
            show_progress(messages[section]);
            const unsigned char *chunk = sections[section] + position;
            if (!write_all(file, chunk, chunk_length(position)))
                return give_up_save(file, disk_full(GetLastError()) ? full : write_failed);
            Sleep(stage_pause_ms);
        }
    }

    show_progress("Saving variables");
    // The bytes just written, as a load will check them.
    uint64_t check = 0;
    add_section<false>(&check, dungeon_map, section_bytes());
    add_section<false>(&check, flag_map, section_bytes());
    const bool finished = finish_file(file);
    file = INVALID_HANDLE_VALUE;
    if (!finished)
        return give_up_save(file, disk_full(GetLastError()) ? full : write_failed);
    // Both files are whole before either takes its place: a save that dies
    // between the two moves leaves a companion whose check names the old map.
    const bool companion_written = companion && write_companion(number, check);
    if (!MoveFileExA(temp_filename, filename, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Windows refuses to replace a read-only file, and to move a file
        // onto another disk without copying it.
        const DWORD error = GetLastError();
        map_companion_reason = "";
        if (error == ERROR_ACCESS_DENIED)
            return give_up_save(file, had_old ? "Map file is read-only, old one kept"
                                              : "Cannot create map file, none saved");
        if (error == ERROR_NOT_SAME_DEVICE)
            return give_up_save(file, save_reason("Map on another disk", had_old));
        return give_up_save(file, had_old ? "Cannot replace map, old one kept" : "Cannot create map file, none saved");
    }
    temp_filename[0] = '\0';
    if (companion_written &&
        !MoveFileExA(companion_temp_filename, companion_filename, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD there = GetFileAttributesA(companion_filename);
        map_companion_reason = there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_READONLY)
                                   ? companion_kept_out(number, "read-only")
                                   : companion_reason(number, "Map %d saved but not its %s");
    } else if (companion_written) {
        companion_temp_filename[0] = '\0';
    }
    remove_temp_files();
    unlock_map();
    Sleep(stage_pause_ms);
    map_file_reason = "";
    return true;
}

// ---- loading -----------------------------------------------------------------

namespace {

const char *open_failure(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return "No such map file, nothing loaded";
    case ERROR_PATH_NOT_FOUND: return "No map folder, nothing loaded";
    case ERROR_CANT_ACCESS_FILE: return "Not a regular file, nothing loaded";
    case ERROR_CANT_RESOLVE_FILENAME: return "Map file is a broken link, nothing loaded";
    case ERROR_SHARING_VIOLATION: return "Map file in use, nothing loaded";
    case ERROR_ACCESS_DENIED: {
        const DWORD attributes = GetFileAttributesA(filename);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return "Map file is a folder, nothing loaded";
        return "Access denied, nothing loaded";
    }
    default: return "Cannot open map file, nothing loaded";
    }
}

// Every stored cell of both maps is 0 or 1: no bit but the lowest of any
// byte is set, looked at eight bytes at a time.
bool only_cells(const unsigned char *data, size_t length)
{
    // Four words a step, each into its own, so that the loop is not one
    // chain of ORs.
    uint64_t seen[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 32 <= length; i += 32)
        for (int k = 0; k < 4; ++k)
            seen[k] |= word_at(data + i + 8 * k);
    for (; i + 8 <= length; i += 8)
        seen[0] |= word_at(data + i);
    for (; i < length; ++i)
        seen[0] |= data[i];
    return ((seen[0] | seen[1] | seen[2] | seen[3]) & 0xfefefefefefefefeull) == 0;
}

// A save of the number under way keeps the load out; a lock file that
// cannot be opened for another reason (none yet, a folder that cannot be
// written) means that no save can be under way, and the load goes on.
const char *lock_for_loading(int number)
{
    lock_name(lock_filename, sizeof lock_filename, number);
    map_lock = open_unfollowed(lock_filename, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (map_lock == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
        snprintf(reason_text, sizeof reason_text, "A save of map %d is under way", number);
        return reason_text;
    }
    return nullptr;
}

bool give_up_load(HANDLE file, const char *reason)
{
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    unlock_map();
    return give_up(reason);
}

// The companion beside the map just loaded, handed over whole or not at all.
void read_companion(int number, uint64_t check)
{
    name_companion(number);
    HANDLE file = CreateFileA(companion_filename, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        snprintf(companion_text, sizeof companion_text,
                 error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? "No %s kept" : "Cannot open %s",
                 companion->what);
        map_companion_reason = companion_text;
        return;
    }
    // One byte past the largest, so that a longer file shows as one.
    if (!companion_staging)
        companion_staging = new unsigned char[static_cast<size_t>(companion->largest) + 1];
    DWORD length = 0;
    const read_result result = read_all(file, companion_staging, companion->largest + 1, &length);
    CloseHandle(file);
    if (result == read_failed) {
        snprintf(companion_text, sizeof companion_text, "Cannot read %s", companion->what);
        map_companion_reason = companion_text;
        return;
    }
    const char *refusal = companion->take(companion_staging, length, check);
    map_companion_reason = refusal ? refusal : "";
}

}  // namespace

bool load_map(int number)
{
    map_file_name(filename, sizeof filename, number);
    stage_number = 0;
    map_companion_reason = "";

    if (const char *refusal = lock_for_loading(number))
        return give_up_load(INVALID_HANDLE_VALUE, refusal);
    HANDLE file = CreateFileA(filename, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return give_up_load(file, open_failure(GetLastError()));

    // Only what a save writes is a map: its length is known before the first screen.
    DWORD size_high = 0;
    const DWORD size_low = GetFileSize(file, &size_high);
    if (size_low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
        return give_up_load(file, "Map file unreadable, nothing loaded");
    const unsigned long long size = static_cast<unsigned long long>(size_high) << 32 | size_low;
    const unsigned long long whole = 2ull * section_bytes();
    if (size != whole)
        return give_up_load(file,
                            size < whole ? "Map file too short, nothing loaded" : "Map file too long, nothing loaded");

    if (!load_staging)
        load_staging = new unsigned char[2 * static_cast<size_t>(section_bytes())];

    const char *const messages[2] = {"Loading dungeon maps", "Loading flag maps"};
    for (int section = 0; section < 2; ++section) {
        unsigned char *const staged = load_staging + section * static_cast<size_t>(section_bytes());
        for (DWORD position = 0; position < static_cast<DWORD>(map_cells); position += chunk_bytes) {
            show_progress(messages[section]);
            unsigned char *const chunk = staged + position;
            const read_result result = read_all(file, chunk, chunk_length(position));
            if (result != read_complete)
                return give_up_load(file, result == read_short ? "Map file too short, nothing loaded"
                                                               : "Map file unreadable, nothing loaded");
            if (!only_cells(chunk, chunk_length(position)))
                return give_up_load(file, "Not a map file, nothing loaded");
            Sleep(stage_pause_ms);
        }
    }
    CloseHandle(file);

    // Both sections are in and hold only cells: only now do the maps change.
    show_progress("Loading variables");
    // The check of the bytes read, made as they are copied in.
    uint64_t check = 0;
    add_section<true>(&check, load_staging, section_bytes(), dungeon_map);
    add_section<true>(&check, load_staging + section_bytes(), section_bytes(), flag_map);
    if (companion)
        read_companion(number, check);
    unlock_map();
    Sleep(stage_pause_ms);
    map_file_reason = "";
    return true;
}
