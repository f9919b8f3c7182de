/*
 * Draws one map level into a fixed buffer, encodes it as a PNG and puts the file in the map
 * folder. The encoder hands its bytes to a callback, which writes them to a temporary file and
 * remembers a failure. Once flushed and closed, that file is renamed over the old picture; a
 * failure on the way deletes it and comes back as a reason to show. The buffer and the name
 * counter are shared by all calls, so pictures must be written one at a time.
 */
#include "walk/level_picture.h"

#include <cstdio>

#include "platform/platform.h"
#include "walk/map_colours.h"
#include "walk/walker.h"
#include "world/map_files.h"
#include "world/map_io.h"

// The PNG writer, private to this file; the program writes files through
// Win32 alone, so the writer hands its bytes to a function of ours.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

unsigned char picture[level_picture_bytes];
unsigned temp_counter;

struct png_sink {
    HANDLE file;
    bool written;
    DWORD error;
};

// The callback returns nothing and so cannot stop the encoder: after a failed write it drops
// whatever still comes, which keeps the first error.
void write_png_bytes(void *context, void *data, int size)
{
    png_sink &sink = *static_cast<png_sink *>(context);
    if (!sink.written)
        return;
    sink.written = size >= 0 && write_all(sink.file, static_cast<const unsigned char *>(data), static_cast<DWORD>(size));
    if (!sink.written)
        sink.error = GetLastError();
}

picture_outcome refused(const char *reason) { return {false, reason}; }

const char *creating_reason(DWORD error)
{
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND)
        return "Picture not written: no map folder";
    if (error == ERROR_ACCESS_DENIED)
        return "Picture not written: map folder read-only";
    if (disk_full(error))
        return "Picture not written: disk full";
    return "Picture not written: cannot create it";
}

// A new file at a name no other writer has chosen: this process's id and a
// count after the picture's name. Never one already there, a link included.
HANDLE create_picture_file(char *name, size_t size, const char *final_name, DWORD *error)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    *error = ERROR_FILE_EXISTS;
    // Starting from ERROR_FILE_EXISTS gets the loop going; a taken name is tried again with the
    // next count, up to 16 times, and another error ends it at once.
    for (int attempt = 0; attempt < 16 && *error == ERROR_FILE_EXISTS; ++attempt) {
        snprintf(name, size, "%s.%lu-%u.tmp", final_name, static_cast<unsigned long>(GetCurrentProcessId()),
                 temp_counter++);
        file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        *error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    }
    return file;
}

}  // namespace

void draw_level_picture(unsigned char *rgb, int level)
{
    const map_target target = {rgb, level_picture_side, level_picture_side};
    for (int y = 0; y < map_size; ++y)
        for (int x = 0; x < map_size; ++x)
            draw_map_cell(target, x * map_cell_px, y * map_cell_px, x, y, level, full_map_rock, full_map_unknown);
    // Comes after the cells, as the arrow paints over its cell's whole square.
    if (level == walker_level)
        draw_walker_arrow(target, walker_x * map_cell_px, walker_y * map_cell_px, walker_facing);
}

void level_picture_name(char *name, size_t size, int level) { snprintf(name, size, ".\\map\\level%d.png", level); }

picture_outcome write_level_picture(int level)
{
    if (level < 0 || level >= map_levels)
        return refused("Picture not written: no such level");
    draw_level_picture(picture, level);

    char name[64], temp_name[96];
    level_picture_name(name, sizeof name, level);
    DWORD error;
    // `written` starts true, or the callback would drop the very first bytes.
    png_sink sink = {create_picture_file(temp_name, sizeof temp_name, name, &error), true, ERROR_SUCCESS};
    if (sink.file == INVALID_HANDLE_VALUE)
        return refused(creating_reason(error));

    const int encoded = stbi_write_png_to_func(write_png_bytes, &sink, level_picture_side, level_picture_side, 3,
                                               picture, level_picture_side * 3);
    const bool flushed = encoded && sink.written && FlushFileBuffers(sink.file);
    // Read before CloseHandle, which may set an error of its own.
    if (encoded && sink.written && !flushed)
        sink.error = GetLastError();
    // The file was opened without sharing, so it must be closed before it can be deleted or
    // renamed below.
    CloseHandle(sink.file);
    if (!flushed) {
        DeleteFileA(temp_name);
        if (!encoded)
            return refused("Picture not written: out of memory");
        return refused(disk_full(sink.error) ? "Picture not written: disk full" : "Picture not written: cannot write it");
    }
    if (!MoveFileExA(temp_name, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Kept before DeleteFileA can overwrite it.
        error = GetLastError();
        DeleteFileA(temp_name);
        return refused(error == ERROR_ACCESS_DENIED ? "Picture not written: the old one is read-only"
                                                    : "Picture not written: cannot replace the old one");
    }
    return {true, ""};
}
