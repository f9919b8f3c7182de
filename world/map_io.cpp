#include "world/map_io.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "world/map_names.h"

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

read_result read_all(HANDLE file, unsigned char *data, DWORD length, DWORD *got)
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

bool disk_full(DWORD error) { return error == ERROR_HANDLE_DISK_FULL || error == ERROR_DISK_FULL; }

HANDLE open_unfollowed(const char *name, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileA(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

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

static unsigned temp_counter;

HANDLE create_temp_file(char *name, size_t size, int number, const char *kind)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        char temp_kind[64];
        snprintf(temp_kind, sizeof temp_kind, "%s.%lu-%u.tmp", kind, static_cast<unsigned long>(GetCurrentProcessId()),
                 temp_counter++);
        map_file_name(name, size, number, temp_kind);
        file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE)
        name[0] = '\0';  // not ours to remove
    return file;
}

// What Windows answers when it will not flush this folder: a file system
// that has no such flush, or a handle it does not take for one.
static bool flush_unsupported(DWORD error)
{
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_PARAMETER ||
           error == ERROR_ACCESS_DENIED;
}

folder_flush flush_folder_of(const char *path)
{
    char folder[1024];
    snprintf(folder, sizeof folder, "%s", path);
    char *slash = std::strrchr(folder, '\\');
    if (char *other = std::strrchr(folder, '/'); other && (!slash || other > slash))
        slash = other;
    if (!slash)
        snprintf(folder, sizeof folder, ".");
    else if (slash == folder)
        slash[1] = '\0';  // the root
    else
        *slash = '\0';
    // A folder opens only with backup semantics, and flushes only with the
    // right to write it.
    HANDLE handle = CreateFileA(folder, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return flush_unsupported(GetLastError()) ? folder_flush_unsupported : folder_flush_failed;
    folder_flush outcome = folder_flushed;
    if (!FlushFileBuffers(handle))
        outcome = flush_unsupported(GetLastError()) ? folder_flush_unsupported : folder_flush_failed;
    CloseHandle(handle);
    return outcome;
}

unsigned char *file_aligned_buffer(size_t bytes)
{
    unsigned char *block = new unsigned char[bytes + 63];
    return block + (64 - reinterpret_cast<uintptr_t>(block) % 64) % 64;
}
