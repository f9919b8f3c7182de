// save_map: the checks that can refuse a save before it writes, the map's
// chunks into a temporary file, then the map and its companion into place
// together and the folder flushed.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "world/map_check.h"
#include "world/map_companion.h"
#include "world/map_files.h"
#include "world/map_io.h"
#include "world/map_lock.h"
#include "world/map_names.h"
#include "world/map_stages.h"
#include "world/voxel_map.h"

namespace {

char filename[256];
// Where the map goes: its own name, or the file that a map link names.
char target_filename[1024];
char temp_filename[256];
char link_text[96];
char unconfirmed_text[64];

void remove_temp_files()
{
    if (temp_filename[0] != '\0')
        DeleteFileA(temp_filename);
    temp_filename[0] = '\0';
    remove_companion_temp();
}

map_result give_up_save(HANDLE file, const char *reason)
{
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    remove_temp_files();
    unlock_map();
    return give_up(reason);
}

// The folder part of a path, either separator.
size_t folder_length(const char *path)
{
    const char *slash = std::strrchr(path, '\\');
    const char *other = std::strrchr(path, '/');
    if (other && (!slash || other > slash))
        slash = other;
    return slash ? static_cast<size_t>(slash - path) : 0;
}

// A map file that is a link: the file it names, unless it names nothing, or
// a file of the map folder itself (another slot's map or companion, its own
// companion, a lock), which a save would overwrite behind that file's back.
// Null when target_filename holds where the map goes.
const char *follow_map_link(bool had_old)
{
    HANDLE named = CreateFileA(filename, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_CANT_RESOLVE_FILENAME)
            return "Map file is a broken link, none saved";
        return nullptr;  // the checks that follow name it
    }
    const DWORD length = GetFinalPathNameByHandleA(named, target_filename, sizeof target_filename,
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(named);
    if (length == 0 || length >= sizeof target_filename)
        return save_reason("Map link cannot be followed", had_old);

    char folder_name[64], folder[1024];
    map_folder_name(folder_name, sizeof folder_name, "");
    HANDLE map_folder = CreateFileA(folder_name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (map_folder == INVALID_HANDLE_VALUE)
        return save_reason("Map link cannot be followed", had_old);
    const DWORD folder_chars =
        GetFinalPathNameByHandleA(map_folder, folder, sizeof folder, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(map_folder);
    if (folder_chars == 0 || folder_chars >= sizeof folder)
        return save_reason("Map link cannot be followed", had_old);
    const size_t in = folder_length(target_filename);
    if (in == folder_chars && std::strncmp(target_filename, folder, in) == 0) {
        char what[96];
        snprintf(what, sizeof what, "Map file links to map/%s", target_filename + in + 1);
        snprintf(link_text, sizeof link_text, "%s", save_reason(what, had_old));
        return link_text;
    }
    return nullptr;
}

// All that can be told before writing: the folder, the file in the way, a
// link that cannot be saved through, another save or a load of the same
// number. Null when the save may go ahead; *had_old says whether a map file
// is there to keep.
const char *check_before_saving(int number, bool *had_old)
{
    *had_old = false;
    char folder_name[64];
    map_folder_name(folder_name, sizeof folder_name, "");
    const DWORD folder = GetFileAttributesA(folder_name);
    if (folder == INVALID_FILE_ATTRIBUTES && GetLastError() != ERROR_FILE_NOT_FOUND &&
        GetLastError() != ERROR_PATH_NOT_FOUND)
        return "Map folder unreadable, none saved";
    if (folder == INVALID_FILE_ATTRIBUTES || !(folder & FILE_ATTRIBUTE_DIRECTORY))
        return "No map folder, none saved";

    snprintf(target_filename, sizeof target_filename, "%s", filename);
    const DWORD target = GetFileAttributesA(filename);
    if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_DIRECTORY))
        return "Map file is a folder, none saved";
    *had_old = target != INVALID_FILE_ATTRIBUTES;
    if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_REPARSE_POINT))
        if (const char *refusal = follow_map_link(*had_old))
            return refusal;
    if (const char *refusal = companion_refusal(number, *had_old))
        return refusal;

    if (const char *refusal = lock_for_saving(number, *had_old))
        return refusal;
    if (!*had_old)
        return nullptr;  // a first save
    if (target & FILE_ATTRIBUTE_READONLY)
        return save_reason("Map file is read-only", true);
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

// Why the map could not take its place.
const char *move_failure(DWORD error, bool had_old)
{
    // Windows refuses to replace a read-only file, and to move a file onto
    // another disk without copying it.
    if (error == ERROR_ACCESS_DENIED)
        return had_old ? save_reason("Map file is read-only", true) : save_reason("Cannot create map file", false);
    if (error == ERROR_NOT_SAME_DEVICE)
        return save_reason("Map on another disk", had_old);
    return save_reason(had_old ? "Cannot replace map" : "Cannot create map file", had_old);
}

}  // namespace

map_result save_map(int number)
{
    map_file_name(filename, sizeof filename, number);
    temp_filename[0] = '\0';
    begin_stages();

    bool had_old = false;
    if (const char *refusal = check_before_saving(number, &had_old))
        return give_up_save(INVALID_HANDLE_VALUE, refusal);
    remove_leftovers(number);

    // The new map goes beside the old one and replaces it only when whole.
    HANDLE file = create_temp_file(temp_filename, sizeof temp_filename, number, "map");
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (disk_full(error))
            return give_up_save(file, save_reason("Disk full", had_old));
        if (error == ERROR_ACCESS_DENIED)
            return give_up_save(file, save_reason("Map folder not writable", had_old));
        return give_up_save(file, save_reason("Cannot create map file", had_old));
    }

    const unsigned char *const sections[2] = {dungeon_map, flag_map};
    const char *const messages[2] = {"Saving dungeon maps", "Saving flag maps"};
    for (int section = 0; section < 2; ++section) {
        for (DWORD position = 0; position < static_cast<DWORD>(map_cells); position += map_chunk_bytes) {
            show_stage(messages[section]);
            if (!write_all(file, sections[section] + position, map_chunk_length(position)))
                return give_up_save(file, save_reason(disk_full(GetLastError()) ? "Disk full" : "Write failed", had_old));
            pause_after_stage();
        }
    }

    show_stage("Saving variables");
    // The bytes just written, as a load will check them.
    const uint64_t check = map_check_of_maps();
    const bool finished = finish_file(file);
    if (!finished)
        return give_up_save(INVALID_HANDLE_VALUE,
                            save_reason(disk_full(GetLastError()) ? "Disk full" : "Write failed", had_old));

    map_result result = {map_done, "", kept_companion() != nullptr, ""};
    // Both files are whole before either takes its place: a save that dies
    // between the two moves leaves a companion whose check names the old map.
    const bool companion_written = result.companion_kept && write_companion(number, check, &result.companion_reason);
    if (!MoveFileExA(temp_filename, target_filename, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return give_up_save(INVALID_HANDLE_VALUE, move_failure(GetLastError(), had_old));
    temp_filename[0] = '\0';
    result.companion_kept = companion_written && place_companion(number, &result.companion_reason);

    // The renames last once the folders that hold them are written; the
    // map and its companion are in place together either way.
    folder_flush flushed = flush_folder_of(filename);
    if (flushed != folder_flush_failed && std::strcmp(target_filename, filename) != 0)
        flushed = flush_folder_of(target_filename);
    if (flushed == folder_flush_failed) {
        snprintf(unconfirmed_text, sizeof unconfirmed_text, "Map %d saved; the disk did not confirm it", number);
        result.reason = unconfirmed_text;
    }
    remove_temp_files();
    unlock_map();
    pause_after_stage();
    return result;
}
