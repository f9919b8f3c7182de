// Texture images: the 24-bit BMP loader, the image table and the upload to GL.
#include "world/textures.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "world/load_report.h"
#include "world/state.h"

image_record *image_table;
unsigned int texture_name[texture_count];
int texture_choice = 1;

void choose_texture(int slot)
{
    if (slot >= 0 && slot < texture_count)
        texture_choice = slot;
}
const char *load_bitmap_reason = "";

static constexpr int image_slots = 100;
static constexpr int header_bytes = 54;

// Set by a failed read, so that the reason can tell it from a short file.
static bool read_error;

// Reads until `size` bytes have arrived or the file gives no more; a read
// error counts as the end of the file.
static DWORD read_fully(HANDLE file, unsigned char *buffer, DWORD size)
{
    DWORD total = 0;
    while (total < size) {
        DWORD readlength = 0;
        if (!ReadFile(file, buffer + total, size - total, &readlength, nullptr)) {
            read_error = true;
            break;
        }
        if (readlength == 0) break;
        total += readlength;
    }
    return total;
}

// Reads and throws away up to `count` bytes through a small buffer, so that
// skipping never needs memory of the file's size. Returns the bytes passed.
static uint64_t skip_bytes(HANDLE file, uint64_t count)
{
    static unsigned char scratch[65536];
    uint64_t passed = 0;
    while (passed < count) {
        uint64_t left = count - passed;
        DWORD chunk = left < sizeof scratch ? (DWORD)left : (DWORD)sizeof scratch;
        DWORD got = read_fully(file, scratch, chunk);
        passed += got;
        if (got < chunk) break;
    }
    return passed;
}

static uint32_t little_endian_32(const unsigned char *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// What the header says about the pixel array, once it has been accepted.
struct bmp_layout {
    int width;
    int rows;
    bool top_down;
    uint32_t data_offset;  // from the start of the file
    uint32_t row_bytes;    // width * 3, as the buffer holds a row
    uint32_t file_stride;  // row_bytes padded to 4, as the file holds a row
    uint32_t pixel_size;   // width * rows * 3
};

static bool refuse(const char *reason)
{
    load_bitmap_reason = reason;
    return false;
}

static bool refuse_short(const char *reason) { return refuse(read_error ? "read error" : reason); }

static bool refuse_open() { return refuse(open_failure_reason()); }

static bool accept_header(const unsigned char *file_head, bmp_layout &layout)
{
    if (file_head[0] != 0x42 || file_head[1] != 0x4D) return refuse("not a BMP file");
    // Only the low byte of the bit count is compared.
    if (file_head[28] != 24) return refuse("not 24 bits a pixel");
    int32_t width = (int32_t)little_endian_32(file_head + 18);
    int32_t height = (int32_t)little_endian_32(file_head + 22);
    if (width < 0) return refuse("picture size not supported");
    // A negative height marks rows stored top row first.
    // Both factors are below 2^31, so the product stays below 3 * 2^62.
    uint64_t rows = height < 0 ? (uint64_t)(-(int64_t)height) : (uint64_t)height;
    // The most negative height has no positive row count; with width 0 the
    // size test alone would let it through.
    if (rows > INT32_MAX) return refuse("picture size not supported");
    uint64_t pixel_size = (uint64_t)width * rows * 3;
    if (pixel_size > INT32_MAX) return refuse("picture size not supported");
    layout.width = width;
    layout.rows = (int)rows;
    layout.top_down = height < 0;
    uint32_t offset = little_endian_32(file_head + 10);
    layout.data_offset = offset < header_bytes ? header_bytes : offset;
    layout.row_bytes = (uint32_t)width * 3;
    layout.file_stride = (layout.row_bytes + 3) & ~3u;
    layout.pixel_size = (uint32_t)pixel_size;
    return true;
}

// Bytes the file must hold after the header: up to the pixel data, every
// row with its padding, and the last row without (nothing reads it). An
// empty picture needs none.
static uint64_t bytes_after_header(const bmp_layout &layout)
{
    if (layout.pixel_size == 0) return 0;
    return (uint64_t)(layout.data_offset - header_bytes) + (uint64_t)(layout.rows - 1) * layout.file_stride +
           layout.row_bytes;
}

// The header's sizes with no pixels: what a file too short for its header
// leaves in its slot.
static void keep_sizes_only(image_record &slot, const bmp_layout &layout)
{
    slot.width = layout.width;
    slot.height = layout.rows;
    slot.bytes_per_pixel = 3;
    delete[] slot.pixels;
    slot.pixels = nullptr;
}

// Reads the rows into `pixels` bottom row first, dropping each row's padding.
static bool read_rows(HANDLE file, const bmp_layout &layout, unsigned char *pixels)
{
    if (layout.pixel_size == 0) return true;
    if (skip_bytes(file, layout.data_offset - header_bytes) != layout.data_offset - header_bytes) return false;
    uint32_t padding = layout.file_stride - layout.row_bytes;
    for (int r = 0; r < layout.rows; ++r) {
        int row = layout.top_down ? layout.rows - 1 - r : r;
        unsigned char *dest = pixels + (size_t)row * layout.row_bytes;
        if (read_fully(file, dest, layout.row_bytes) != layout.row_bytes) return false;
        if (r + 1 < layout.rows && skip_bytes(file, padding) != padding) return false;
    }
    return true;
}

bool load_bitmap(const char *path, int slot)
{
    if (!image_table || slot < 0 || slot >= image_slots) return refuse("no such image slot");
    image_record &record = image_table[slot];
    read_error = false;

    // First pass: check the header and that the file really holds the pixels
    // it promises, before anything is allocated for them.
    HANDLE file = open_asset(path);
    if (file == INVALID_HANDLE_VALUE) return refuse_open();
    unsigned char file_head[header_bytes];
    bmp_layout layout{};
    const DWORD head_length = read_fully(file, file_head, header_bytes);
    if (head_length != header_bytes) {
        CloseHandle(file);
        // A short file of some other kind is named for what it is.
        if (head_length >= 2 && (file_head[0] != 0x42 || file_head[1] != 0x4D)) return refuse("not a BMP file");
        return refuse_short("too short for a BMP header");
    }
    if (!accept_header(file_head, layout)) {
        CloseHandle(file);
        return false;
    }
    uint64_t needed = bytes_after_header(layout);
    bool complete = skip_bytes(file, needed) == needed;
    CloseHandle(file);
    if (!complete) {
        keep_sizes_only(record, layout);
        return refuse_short("pixel data cut short");
    }

    // Second pass: the same file again, now into a buffer of the right size.
    // If it changed in between, its header no longer matches and nothing has
    // been touched yet.
    file = open_asset(path);
    if (file == INVALID_HANDLE_VALUE) return refuse_open();
    unsigned char again[header_bytes];
    if (read_fully(file, again, header_bytes) != header_bytes || std::memcmp(again, file_head, header_bytes) != 0) {
        CloseHandle(file);
        return refuse_short("changed while being read");
    }
    keep_sizes_only(record, layout);
    unsigned char *pixels = new unsigned char[layout.pixel_size];
    if (!read_rows(file, layout, pixels)) {
        delete[] pixels;
        CloseHandle(file);
        return refuse_short("pixel data cut short");
    }
    CloseHandle(file);

    // The file holds blue, green, red; the record holds red, green, blue.
    for (uint32_t i = 0; i < layout.pixel_size; i += 3) {
        unsigned char blue = pixels[i];
        pixels[i] = pixels[i + 2];
        pixels[i + 2] = blue;
    }
    record.pixels = pixels;
    load_bitmap_reason = "";
    return true;
}

void load_start_textures(const char *program)
{
    image_table = new image_record[image_slots];
    for (int i = 0; i < image_slots; ++i) image_table[i] = image_record{nullptr, 0, 0, 0};
    // A texture that cannot be loaded does not stop the program: the cube
    // shows untextured, and the user learns which file to put back.
    for (int slot = 0; slot < texture_count; ++slot) {
        char path[64];
        snprintf(path, sizeof path, "%s%s", texture_folder, texture_files[slot]);
        if (!load_bitmap(path, slot)) report_load_failure(program, "texture", path, load_bitmap_reason);
    }
}

int upload_textures()
{
    // Name 0 is no texture: a context that hands out none cannot show them.
    for (unsigned int &name : texture_name)
        name = 0;
    glGenTextures(texture_count, texture_name);
    for (unsigned int name : texture_name)
        if (name == 0)
            return 0;
    // Rows are width * 3 bytes with no padding, so unpack them byte-aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < texture_count; ++i) {
        const image_record &image = image_table[i];
        glBindTexture(GL_TEXTURE_2D, texture_name[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, 3, image.width, image.height, 0, GL_RGB, GL_UNSIGNED_BYTE, image.pixels);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return 1;
}
