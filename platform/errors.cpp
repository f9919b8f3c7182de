// Error codes and their texts: the last error, the layer's own failures,
// and FormatMessageA, for the files, the windows and the GL context alike.
#include "platform/layer_internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Keeps one last error code for each thread and turns codes into message text. A failure inside
// the layer goes through layer_fail, which first formats a text into the slot for its kind and
// then sets the matching code. FormatMessageA later finds that slot again from the code alone, or
// looks a system code up in a fixed table. The text slots are shared by all threads, unlike the
// code. FormatMessageA sets the last error when it fails, so a caller must save the code it wants
// explained before asking.
static thread_local DWORD last_error = ERROR_SUCCESS;

DWORD GetLastError(void) { return last_error; }
void SetLastError(DWORD error) { last_error = error; }

// Codes of the layer's own failures carry the customer bit, as
// application-defined codes do on Windows.
static const DWORD layer_error_base = 0x20000000;
// One slot for each kind, so a later failure of the same kind replaces the text of the earlier
// one.
static char layer_error_text[layer_error_count][256];

void layer_fail(layer_error kind, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // A text longer than 255 characters is cut off there and still ends in a NUL.
    vsnprintf(layer_error_text[kind], sizeof layer_error_text[kind], format, arguments);
    va_end(arguments);
    // Kind 3, for example, becomes 0x20000003, and FormatMessageA subtracts the base to get back
    // to slot 3.
    SetLastError(layer_error_base + kind);
}

struct error_text {
    DWORD code;
    const char *text;
};

// Searched from start to end, so the order is free, but each code should appear once: of two equal
// codes the later would win.
static const error_text system_texts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_HANDLE_DISK_FULL, "The disk is full."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class."},
    {ERROR_CLASS_ALREADY_EXISTS, "Class already exists."},
    {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist."},
    {ERROR_CLASS_HAS_WINDOWS, "Class still has open windows."},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The specified resource name cannot be found in the image file."},
    {ERROR_CANT_ACCESS_FILE, "The file cannot be accessed by the system."},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system."},
    {ERROR_INVALID_PIXEL_FORMAT, "The pixel format is invalid."},
};

// Only system messages without inserts, written into the caller's buffer.
// The text has no line break at its end.
DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD message_id, DWORD, LPSTR buffer, DWORD size, va_list *)
{
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char *text = nullptr;
    if (message_id > layer_error_base && message_id < layer_error_base + layer_error_count)
        text = layer_error_text[message_id - layer_error_base];
    for (const error_text &e : system_texts)
        if (e.code == message_id)
            text = e.text;
    // A slot that was never filled is all zeros and counts as having no message. A return of 0
    // therefore always means failure.
    if (text == nullptr || text[0] == '\0') {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    size_t length = strlen(text);
    // The size must cover the NUL, which the returned length leaves out: "Access is denied." has
    // 17 characters, needs a size of 18 and returns 17. A buffer too small is left untouched.
    if (length + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(buffer, text, length + 1);
    return static_cast<DWORD>(length);
}
