#include "walk/seen_file.h"

#include <cmath>
#include <cstdio>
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
// The size with every mark and note in use and every note at full length, so seen_file_bytes can
// fill staging without checking for room.
constexpr DWORD largest_file = v2_header_bytes + explored_bytes + place_bytes + 4 + mark_bytes * max_marked_cells +
                               4 + (note_head_bytes + note_chars) * max_notes;

// seen_file_bytes returns a pointer to this buffer, so its result holds only until the next call.
unsigned char staging[largest_file];
marked_cell marked[max_marked_cells];

void put_u32(unsigned char *p, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

unsigned get_u32(const unsigned char *p)
{
    // The casts come before the shifts because a byte is promoted to int, and 0x80 shifted up by
    // 24 would not fit in one.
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
    // The high half is widened first; shifting a 32-bit value by 32 is undefined.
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
        // The length stands in for the terminator, which is not written; note_chars is 24, so it
        // fits a byte.
        p[4] = static_cast<unsigned char>(chars);
        std::memcpy(p + note_head_bytes, note.text, chars);
        p += note_head_bytes + chars;
    }
    *length = static_cast<DWORD>(p - staging);
    return staging;
}

// What a reading of a file left out, each kind counted, to be named.
struct seen_troubles {
    const char *place;  // why the saved place cannot be stood in, or null
    const char *cut;    // what the file's end cut off, or null
    int bad_marks, marks_off_map, marks_past_room;
    int notes_off_map, empty_notes, long_notes, notes_with_nul, notes_past_room;
    unsigned longest_note;  // the longest note the file's version holds
    bool bytes_past_end;
};

// A walk through a file's bytes that never reads past its end.
struct seen_reader {
    const unsigned char *p;
    const unsigned char *end;
    bool has(size_t bytes) const { return static_cast<size_t>(end - p) >= bytes; }
};

seen_place kept_state = seen_place_none;
int kept_place[4];
float kept_look[2];

// Version 3's place: the cell must be one the walker can stand in.
void read_place(seen_reader &in, seen_troubles &troubles)
{
    int place[4];
    for (int i = 0; i < 4; ++i)
        place[i] = static_cast<int>(get_u32(in.p + 4 * i));
    const float look[2] = {get_f32(in.p + 16), get_f32(in.p + 20)};
    in.p += place_bytes;
    const bool in_map = place[0] >= 0 && place[0] < map_size && place[1] >= 0 && place[1] < map_size &&
                        place[2] >= 0 && place[2] < map_levels;
    if (!in_map)
        troubles.place = "saved place out of the map: start cell used";
    else if (place[3] < north || place[3] > west)
        troubles.place = "saved facing unknown: start cell used";
    else if (dungeon_map[cell_index(place[0], place[1], place[2])] != 0)
        troubles.place = "saved place in rock: start cell used";
    if (troubles.place) {
        kept_state = seen_place_unusable;
        return;
    }
    kept_state = seen_place_kept;
    std::memcpy(kept_place, place, sizeof kept_place);
    std::memcpy(kept_look, look, sizeof kept_look);
}

// The marks, each taken that names a cell of the map and known kinds.
bool read_marks(seen_reader &in, seen_troubles &troubles)
{
    if (!in.has(4))
        return false;
    const unsigned count = get_u32(in.p);
    in.p += 4;
    for (unsigned i = 0; i < count; ++i, in.p += mark_bytes) {
        if (!in.has(mark_bytes))
            return false;
        const unsigned index = get_u32(in.p);
        const unsigned char kinds = in.p[4];
        if (index >= static_cast<unsigned>(map_cells)) {
            ++troubles.marks_off_map;
        } else if (kinds == 0 || (kinds & ~mark_kinds) != 0) {
            ++troubles.bad_marks;
        } else {
            int x, y, level;
            cell_at_index(static_cast<int>(index), &x, &y, &level);
            bool room = true;
            for (cell_mark kind : {mark_danger, mark_way})
                if ((kinds & kind) && !(cell_marks(x, y, level) & kind))
                    room = toggle_mark(x, y, level, kind) && room;
            troubles.marks_past_room += room ? 0 : 1;
        }
    }
    return true;
}

// The notes, each taken that names a cell of the map and holds 1 to
// longest_note letters (of the file's version), none of them NUL.
bool read_notes(seen_reader &in, seen_troubles &troubles)
{
    if (!in.has(4))
        return false;
    const unsigned count = get_u32(in.p);
    in.p += 4;
    for (unsigned i = 0; i < count; ++i) {
        if (!in.has(note_head_bytes) || !in.has(note_head_bytes + in.p[4]))
            return false;
        const unsigned index = get_u32(in.p);
        const unsigned chars = in.p[4];
        const unsigned char *text = in.p + note_head_bytes;
        in.p += note_head_bytes + chars;
        if (index >= static_cast<unsigned>(map_cells)) {
            ++troubles.notes_off_map;
        } else if (chars == 0) {
            ++troubles.empty_notes;
        } else if (chars > troubles.longest_note) {
            ++troubles.long_notes;
        } else if (std::memchr(text, 0, chars) != nullptr) {
            ++troubles.notes_with_nul;
        } else {
            int x, y, level;
            cell_at_index(static_cast<int>(index), &x, &y, &level);
            char note[note_chars + 1];
            std::memcpy(note, text, chars);
            note[chars] = '\0';
            if (!set_note(x, y, level, note))
                ++troubles.notes_past_room;
        }
    }
    return true;
}

// Past the explored cells of a version 3 file: the place, the marks and the
// notes, each taken as far as the file holds it whole.
void read_extras(seen_reader &in, seen_troubles &troubles)
{
    forget_marks();
    if (!in.has(place_bytes))
        troubles.cut = "cut short: place, marks and notes left out";
    else if (read_place(in, troubles); !read_marks(in, troubles))
        troubles.cut = "cut short: notes and some marks left out";
    else if (!read_notes(in, troubles))
        troubles.cut = "cut short: some notes left out";
    else if (in.p != in.end)
        troubles.bytes_past_end = true;
    marks_saved();
}

char troubles_text[64];

// The message line shows the text after "Map n loaded; ".
constexpr size_t troubles_room = 49;

// Adds a part when it still fits, after the separator; the first always goes
// in. False when it did not fit.
bool add_trouble(const char *separator, const char *part)
{
    const size_t used = std::strlen(troubles_text);
    if (used == 0) {
        snprintf(troubles_text, sizeof troubles_text, "%s", part);
        return true;
    }
    if (used + std::strlen(separator) + std::strlen(part) > troubles_room)
        return false;
    snprintf(troubles_text + used, sizeof troubles_text - used, "%s%s", separator, part);
    return true;
}

// What was left out, the walker's place first, then the cut, then each
// kind of entry not taken: "" when nothing was.
const char *name_troubles(const seen_troubles &t)
{
    char long_one[32], long_many[32];
    snprintf(long_one, sizeof long_one, "note over %u letters", t.longest_note);
    snprintf(long_many, sizeof long_many, "notes over %u letters", t.longest_note);
    troubles_text[0] = '\0';
    if (t.place)
        add_trouble("; ", t.place);
    if (t.cut)
        add_trouble("; ", t.cut);
    const struct {
        int count;
        const char *one, *many;
    } entries[] = {
        {t.bad_marks, "bad mark", "bad marks"},
        {t.marks_off_map, "mark out of the map", "marks out of the map"},
        {t.marks_past_room, "mark past room", "marks past room"},
        {t.notes_off_map, "note out of the map", "notes out of the map"},
        {t.empty_notes, "empty note", "empty notes"},
        {t.long_notes, long_one, long_many},
        {t.notes_with_nul, "note with a NUL", "notes with a NUL"},
        {t.notes_past_room, "note past room", "notes past room"},
    };
    bool listing = false, all_in = true;
    for (const auto &e : entries) {
        if (e.count == 0 || !all_in)
            continue;
        char part[48];
        snprintf(part, sizeof part, "%s%d %s", listing ? "" : "left out: ", e.count, e.count == 1 ? e.one : e.many);
        all_in = add_trouble(listing ? ", " : "; ", part);
        listing = listing || all_in;
    }
    if (!all_in)
        add_trouble(" ", "and more");
    if (t.bytes_past_end)
        add_trouble("; ", "bytes past the end ignored");
    return troubles_text;
}

companion_take take_seen_file(const unsigned char *data, DWORD length, uint64_t map_check)
{
    kept_state = seen_place_none;
    // A file shorter than its magic that starts as it does was cut.
    const size_t magic_seen = length < sizeof seen_magic ? length : sizeof seen_magic;
    if (std::memcmp(data, seen_magic, magic_seen) != 0)
        return {false, "Explored cells: not such a file"};
    if (length <= sizeof seen_magic)
        return {false, "Explored cells: cut short"};
    if (data[7] < '1' || data[7] > seen_version)
        return {false, "Explored cells: unknown version"};
    const int version = data[7] - '0';
    const DWORD header = version == 1 ? v1_header_bytes : v2_header_bytes;
    if (length < header)
        return {false, "Explored cells: cut short"};
    if (get_u32(data + 8) != map_size || get_u32(data + 12) != map_size || get_u32(data + 16) != map_levels)
        return {false, "Explored cells: other map size"};
    if (version >= 2 && get_u64(data + v1_header_bytes) != map_check)
        return {false, "Explored cells of another map: ignored"};
    if (length < header + explored_bytes)
        return {false, "Explored cells: cut short"};

    std::memcpy(explored_bits, data + header, explored_bytes);
    seen_reader in = {data + header + explored_bytes, data + length};
    seen_troubles troubles{};
    troubles.longest_note = version == 3 ? v3_note_chars : static_cast<unsigned>(note_chars);
    if (version >= 3) {
        read_extras(in, troubles);
    } else {
        // Older files hold no marks or notes: the map has none.
        forget_marks();
        troubles.bytes_past_end = in.p != in.end;
    }
    return {true, name_troubles(troubles)};
}

}  // namespace

const map_companion seen_companion = {
    .extension = "seen",
    .what = "explored cells",
    .largest = largest_file,
    .bytes = seen_file_bytes,
    .take = take_seen_file,
};

seen_place place_from_seen_file(int *x, int *y, int *level, int *facing, float *yaw, float *pitch)
{
    const seen_place state = kept_state;
    kept_state = seen_place_none;
    if (state != seen_place_kept)
        return state;
    *x = kept_place[0];
    *y = kept_place[1];
    *level = kept_place[2];
    *facing = kept_place[3];
    // A look the walker could not have had is none.
    *yaw = std::isfinite(kept_look[0]) ? kept_look[0] : 0;
    *pitch = std::isfinite(kept_look[1]) ? kept_look[1] : 0;
    return seen_place_kept;
}
