// What the asset loaders share: the open, its reasons and the failure line.
#include "world/load_report.h"

#include <cstdio>

HANDLE open_asset(const char *path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

const char *open_failure_reason()
{
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return "no such file";
    if (error == ERROR_PATH_NOT_FOUND) return "no such folder";
    if (error == ERROR_ACCESS_DENIED) return "access denied";
    if (error == ERROR_CANT_ACCESS_FILE) return "not a regular file";
    return "cannot be opened";
}

void report_load_failure(const char *program, const char *kind, const char *path, const char *reason)
{
    char line[400];
    snprintf(line, sizeof line, "%s: cannot load %s %s: %s\n", program, kind, path, reason);
    // Windows buffers a redirected stderr: the line must not wait for the
    // exit, nor be lost with a killed process.
    fputs(line, stderr);
    fflush(stderr);
    OutputDebugStringA(line);
}
