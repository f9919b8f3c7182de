#pragma once
// What the walker marks in the map beside the flags (which the map file
// keeps): marks of two kinds and notes, each on a cell, kept with
// the explored cells in map/<n>.seen.

// A cell's marks, as bits.
enum cell_mark : unsigned char {
    mark_danger = 1,  // X: something to keep away from
    mark_way = 2,     // R: a way to remember
    mark_note = 4,    // the cell has a note (set with the note itself)
};
constexpr unsigned char mark_kinds = mark_danger | mark_way;

// The bits of a cell; 0 outside the map.
unsigned char cell_marks(int x, int y, int level);
// At most this many cells carry marks of a kind.
constexpr int max_marked_cells = 65536;
// Sets or takes away one kind (mark_danger or mark_way); true when it is set
// now. Nothing happens outside the map, nor when a new cell would pass
// max_marked_cells.
bool toggle_mark(int x, int y, int level, cell_mark kind);

// Notes: at most note_chars characters (Windows-1252), at most max_notes in
// a map.
constexpr int note_chars = 80;
constexpr int max_notes = 1024;
// The cell's note, or null.
const char *cell_note(int x, int y, int level);
// Keeps text as the cell's note ("" takes it away); false when the map
// already has max_notes other notes, or the cell is outside the map.
bool set_note(int x, int y, int level, const char *text);

// No mark and no note anywhere: at start, and when a map is loaded without
// them.
void forget_marks();
// Whether marks or notes changed since the last save or load.
bool marks_unsaved();
void marks_saved();

// For the file beside the map: the cells with marks of a kind, in cell
// order, and the notes in the order they were made.
struct marked_cell {
    int index;           // cell_index
    unsigned char kinds; // mark_danger | mark_way
};
int marked_cells(marked_cell *out, int room);
struct cell_note_entry {
    int index;
    char text[note_chars + 1];
};
int note_count();
const cell_note_entry &note_at(int i);
