/*
 * Stores marks and notes by cell index: a byte of bits for each cell, and the note texts in a
 * separate fixed array. set_note changes the mark_note bit and the array entry together, so
 * cell_note can test the bit before searching the array. Changes raise one shared flag, which
 * marks_saved and forget_marks lower.
 */
#include "walk/marks.h"

#include <cstdio>
#include <cstring>

#include "world/voxel_map.h"

namespace {

// One byte a cell, allocated at the first mark, as the maps are: drawing
// the maps looks at every cell they show.
unsigned char *marks;
// The first notes_kept entries are in use, in the order they were made, with at most one for a
// cell.
cell_note_entry notes[max_notes];
int notes_kept;
// Counts cells with at least one mark_kinds bit, not single marks, so a second kind on a marked
// cell adds nothing.
int cells_marked;
bool changed;

unsigned char *marks_map()
{
    if (!marks) {
        marks = new unsigned char[map_cells];
        std::memset(marks, 0, map_cells);
    }
    return marks;
}

int note_slot(int index)
{
    for (int i = 0; i < notes_kept; ++i)
        if (notes[i].index == index)
            return i;
    return -1;
}

}  // namespace

unsigned char cell_marks(int x, int y, int level)
{
    return marks && cell_in_map(x, y, level) ? marks[cell_index(x, y, level)] : 0;
}

bool toggle_mark(int x, int y, int level, cell_mark kind)
{
    if (!cell_in_map(x, y, level))
        return false;
    unsigned char &bits = marks_map()[cell_index(x, y, level)];
    const unsigned char after = static_cast<unsigned char>(bits ^ kind);
    const bool was_marked = (bits & mark_kinds) != 0, marked = (after & mark_kinds) != 0;
    // Only a cell gaining its first kind can be refused, and the test precedes the writes, so a
    // refusal leaves the bits and the count alone.
    if (marked && !was_marked && cells_marked == max_marked_cells)
        return false;
    cells_marked += marked - was_marked;
    bits = after;
    changed = true;
    return (bits & kind) != 0;
}

// The result points into the notes array, where a later set_note may overwrite or move the text.
const char *cell_note(int x, int y, int level)
{
    if (!(cell_marks(x, y, level) & mark_note))
        return nullptr;
    const int slot = note_slot(cell_index(x, y, level));
    return slot >= 0 ? notes[slot].text : nullptr;
}

bool set_note(int x, int y, int level, const char *text)
{
    if (!cell_in_map(x, y, level))
        return false;
    const int index = cell_index(x, y, level);
    int slot = note_slot(index);
    unsigned char &bits = marks_map()[index];
    if (!text || text[0] == '\0') {
        if (slot >= 0) {
            // The later notes move up, keeping the order they were made in.
            std::memmove(notes + slot, notes + slot + 1, sizeof notes[0] * (notes_kept - slot - 1));
            --notes_kept;
        }
        bits = static_cast<unsigned char>(bits & ~mark_note);
        changed = true;
        return true;
    }
    if (slot < 0) {
        if (notes_kept == max_notes)
            return false;
        slot = notes_kept++;
        notes[slot].index = index;
    }
    // Text too long for the entry is cut to fit and still ends in a null.
    snprintf(notes[slot].text, sizeof notes[slot].text, "%s", text);
    bits = static_cast<unsigned char>(bits | mark_note);
    changed = true;
    return true;
}

void forget_marks()
{
    if (marks)
        std::memset(marks, 0, map_cells);
    notes_kept = 0;
    cells_marked = 0;
    changed = false;
}

bool marks_unsaved() { return changed; }

void marks_saved() { changed = false; }

// Returns the full count even beyond room: with 5 marked cells and room for 3, it writes the three
// lowest indices and returns 5.
int marked_cells(marked_cell *out, int room)
{
    int count = 0;
    if (!marks)
        return 0;
    for (int i = 0; i < map_cells; ++i) {
        const unsigned char kinds = marks[i] & mark_kinds;
        if (kinds == 0)
            continue;
        if (count < room)
            out[count] = marked_cell{i, kinds};
        ++count;
    }
    return count;
}

int note_count() { return notes_kept; }

// i must lie in 0 to note_count() - 1; removing a note shifts the later ones down by one.
const cell_note_entry &note_at(int i) { return notes[i]; }
