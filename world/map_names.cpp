#include "world/map_names.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The one place that knows the folder: Windows' form opens a file, the
// player's names it.
void in_map_folder(char *out, size_t size, bool shown, const char *format, ...)
{
    const int prefix = snprintf(out, size, "%s", shown ? "map/" : ".\\map\\");
    if (prefix < 0 || static_cast<size_t>(prefix) >= size)
        return;
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(out + prefix, size - static_cast<size_t>(prefix), format, arguments);
    va_end(arguments);
}

}  // namespace

void map_folder_name(char *out, size_t size, const char *name)
{
    in_map_folder(out, size, false, "%s", name);
    // The folder itself without the separator that would follow it.
    const size_t length = strlen(out);
    if (name[0] == '\0' && length > 0)
        out[length - 1] = '\0';
}

void map_file_name(char *out, size_t size, int number, const char *kind)
{
    in_map_folder(out, size, false, "%d.%s", number, kind);
}

void map_file_shown(char *out, size_t size, int number, const char *kind)
{
    in_map_folder(out, size, true, "%d.%s", number, kind);
}
