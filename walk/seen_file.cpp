#include "walk/seen_file.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "walk/explored.h"
#include "walk/marks.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

namespace {

// map/<n>.seen, all numbers little-endian:
//   "UDASEEN" and the version digit;
//   the map's size: columns, rows, levels (u32 each);
//   from version 2, the check of the map file it lies beside (u64);
//   one bit a cell, as explored.h keeps them;
//   from version 3, where the walker stood: column, row, level, facing
//   (i32 each) and its look, degrees right and up (f32 each); then the
//   marked cells (a u32 count, then each cell's index, u32, and kinds, u8)
//   and the notes (a u32 count, then each cell's index, u32, the text's
//   length, u8, and the text); from version 4 a note may be longer.
// Versions 1 and 2 are still read: what they do not hold stays as it was
// (the walker's place) or is left empty (the marks and notes).
constexpr char seen_magic[7] = {'U', 'D', 'A', 'S', 'E', 'E', 'N'};
constexpr char seen_version = '4';
constexpr unsigned v3_note_chars = 24;
constexpr DWORD v1_header_bytes = 8 + 3 * 4;
constexpr DWORD v2_header_bytes = v1_header_bytes + 8;
constexpr DWORD place_bytes = 4 * 4 + 2 * 4;
constexpr DWORD mark_bytes = 4 + 1;
constexpr DWORD note_head_bytes = 4 + 1;
constexpr DWORD largest_file = v2_header_bytes + explored_bytes + place_bytes + 4 + mark_bytes * max_marked_cells +
                               4 + (note_head_bytes + note_chars) * max_notes;

unsigned char staging[largest_file];
marked_cell marked[max_marked_cells];

void put_u32(unsigned char *p, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

unsigned get_u32(const unsigned char *p)
{
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8 | static_cast<unsigned>(p[2]) << 16 |
           static_cast<unsigned>(p[3]) << 24;
}

void put_u64(unsigned char *p, uint64_t v)
{
    put_u32(p, static_cast<unsigned>(v));
    put_u32(p + 4, static_cast<unsigned>(v >> 32));
}

uint64_t get_u64(const unsigned char *p)
{
    return get_u32(p) | static_cast<uint64_t>(get_u32(p + 4)) << 32;
}

void put_f32(unsigned char *p, float v)
{
    unsigned bits;
    std::memcpy(&bits, &v, 4);
    put_u32(p, bits);
}

float get_f32(const unsigned char *p)
{
    const unsigned bits = get_u32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

const unsigned char *seen_file_bytes(uint64_t map_check, DWORD *length)
{
    unsigned char *p = staging;
    std::memcpy(p, seen_magic, sizeof seen_magic);
    p[7] = static_cast<unsigned char>(seen_version);
    put_u32(p + 8, map_size);
    put_u32(p + 12, map_size);
    put_u32(p + 16, map_levels);
    put_u64(p + 20, map_check);
    p += v2_header_bytes;
    std::memcpy(p, explored_bits, explored_bytes);
    p += explored_bytes;

    float yaw, pitch;
    walker_look(&yaw, &pitch);
    put_u32(p, static_cast<unsigned>(walker_x));
    put_u32(p + 4, static_cast<unsigned>(walker_y));
    put_u32(p + 8, static_cast<unsigned>(walker_level));
    put_u32(p + 12, static_cast<unsigned>(walker_facing));
    put_f32(p + 16, yaw);
    put_f32(p + 20, pitch);
    p += place_bytes;

    const int marks = marked_cells(marked, max_marked_cells);
    put_u32(p, static_cast<unsigned>(marks));
    p += 4;
    for (int i = 0; i < marks; ++i, p += mark_bytes) {
        put_u32(p, static_cast<unsigned>(marked[i].index));
        p[4] = marked[i].kinds;
    }
    put_u32(p, static_cast<unsigned>(note_count()));
    p += 4;
    for (int i = 0; i < note_count(); ++i) {
        const cell_note_entry &note = note_at(i);
        const size_t chars = std::strlen(note.text);
        put_u32(p, static_cast<unsigned>(note.index));
        p[4] = static_cast<unsigned char>(chars);
        std::memcpy(p + note_head_bytes, note.text, chars);
        p += note_head_bytes + chars;
    }
    *length = static_cast<DWORD>(p - staging);
    return staging;
}

// What a version 3 file holds past the explored cells, looked at whole
// before anything is taken.
struct seen_extras {
    int place[4];
    float look[2];
    const unsigned char *marks;
    unsigned mark_count;
    const unsigned char *notes;
    unsigned note_count;
};

bool read_extras(const unsigned char *p, DWORD length, unsigned longest_note, seen_extras *extras)
{
    const unsigned char *const end = p + length;
    if (length < place_bytes + 4)
        return false;
    for (int i = 0; i < 4; ++i)
        extras->place[i] = static_cast<int>(get_u32(p + 4 * i));
    extras->look[0] = get_f32(p + 16);
    extras->look[1] = get_f32(p + 20);
    p += place_bytes;
    extras->mark_count = get_u32(p);
    p += 4;
    if (extras->mark_count > static_cast<unsigned>(max_marked_cells) ||
        static_cast<size_t>(end - p) < extras->mark_count * mark_bytes + 4)
        return false;
    extras->marks = p;
    for (unsigned i = 0; i < extras->mark_count; ++i, p += mark_bytes)
        if (get_u32(p) >= static_cast<unsigned>(map_cells) || p[4] == 0 || (p[4] & ~mark_kinds) != 0)
            return false;
    extras->note_count = get_u32(p);
    p += 4;
    if (extras->note_count > static_cast<unsigned>(max_notes))
        return false;
    extras->notes = p;
    for (unsigned i = 0; i < extras->note_count; ++i) {
        if (end - p < static_cast<ptrdiff_t>(note_head_bytes))
            return false;
        const unsigned chars = p[4];
        if (get_u32(p) >= static_cast<unsigned>(map_cells) || chars == 0 || chars > longest_note ||
            end - p < static_cast<ptrdiff_t>(note_head_bytes + chars) ||
            std::memchr(p + note_head_bytes, 0, chars) != nullptr)
            return false;
        p += note_head_bytes + chars;
    }
    return p == end;
}

void take_extras(const seen_extras &extras)
{
    forget_marks();
    const unsigned char *p = extras.marks;
    for (unsigned i = 0; i < extras.mark_count; ++i, p += mark_bytes) {
        int x, y, level;
        cell_at_index(static_cast<int>(get_u32(p)), &x, &y, &level);
        for (cell_mark kind : {mark_danger, mark_way})
            if ((p[4] & kind) && !(cell_marks(x, y, level) & kind))
                toggle_mark(x, y, level, kind);
    }
    p = extras.notes;
    for (unsigned i = 0; i < extras.note_count; ++i) {
        int x, y, level;
        cell_at_index(static_cast<int>(get_u32(p)), &x, &y, &level);
        char text[note_chars + 1];
        std::memcpy(text, p + note_head_bytes, p[4]);
        text[p[4]] = '\0';
        set_note(x, y, level, text);
        p += note_head_bytes + p[4];
    }
    marks_saved();
}

bool place_kept = false;
int kept_place[4];
float kept_look[2];

const char *take_seen_file(const unsigned char *data, DWORD length, uint64_t map_check)
{
    place_kept = false;
    if (length < v1_header_bytes || std::memcmp(data, seen_magic, sizeof seen_magic) != 0 || data[7] < '1' ||
        data[7] > seen_version)
        return "Explored cells: not such a file";
    if (get_u32(data + 8) != map_size || get_u32(data + 12) != map_size || get_u32(data + 16) != map_levels)
        return "Explored cells: other map size";
    const int version = data[7] - '0';
    const DWORD header = version == 1 ? v1_header_bytes : v2_header_bytes;
    seen_extras extras{};
    if (version < 3 ? length != header + explored_bytes
                    : length < header + explored_bytes ||
                          !read_extras(data + header + explored_bytes, length - header - explored_bytes,
                                       version == 3 ? v3_note_chars : note_chars, &extras))
        return "Explored cells: wrong length";
    if (version >= 2 && get_u64(data + v1_header_bytes) != map_check)
        return "Explored cells of another map: ignored";
    std::memcpy(explored_bits, data + header, explored_bytes);
    place_kept = version >= 3;
    if (place_kept) {
        std::memcpy(kept_place, extras.place, sizeof kept_place);
        std::memcpy(kept_look, extras.look, sizeof kept_look);
        take_extras(extras);
    } else {
        forget_marks();
    }
    return nullptr;
}

}  // namespace

const map_companion seen_companion = {
    .extension = "seen",
    .what = "explored cells",
    .largest = largest_file,
    .bytes = seen_file_bytes,
    .take = take_seen_file,
};

bool place_from_seen_file(int *x, int *y, int *level, int *facing, float *yaw, float *pitch)
{
    if (!place_kept)
        return false;
    place_kept = false;
    *x = kept_place[0];
    *y = kept_place[1];
    *level = kept_place[2];
    *facing = kept_place[3];
    // A look the walker could not have had is none.
    *yaw = std::isfinite(kept_look[0]) ? kept_look[0] : 0;
    *pitch = std::isfinite(kept_look[1]) ? kept_look[1] : 0;
    return true;
}
