#pragma once
// The list of the map's notes: each with its level and cell, nearest the
// walker first, narrowed to the notes that hold the text typed, with one
// row chosen.
//
// Nearest means the walker's own level first, then the levels one away,
// two away and so on, and within those by straight distance on the level,
// then by cell order: the full map shows one level at a time, and a level
// is left only where a way up or down is, so a note a few levels off is
// further for the player than one across its own level.
#include "walk/marks.h"

// Text typed to narrow the list: at most this many letters (Windows-1252).
constexpr int note_filter_chars = note_chars;

struct listed_note {
    int x, y, level;
    const char *text;  // the note's own; valid until the notes change
};

// Every note, nearest cell (x, y, level) first, no text typed, the first
// row chosen.
void list_notes_from(int x, int y, int level);
// A letter more (false, and nothing changes, for a control character or
// when the text is full) or one fewer; either lists the notes again with
// the first row chosen.
bool type_note_filter(char letter);
void erase_note_filter();
const char *note_filter();

int listed_note_count();
listed_note listed_note_at(int row);  // row from 0 to listed_note_count() - 1
// The chosen row, -1 when nothing is listed. Moves stay within the list.
int chosen_note_row();
void move_note_choice(int by);

// Whether text holds part, letters matched without regard to case, for
// ASCII and for the Windows-1252 letters that have both cases.
bool note_text_matches(const char *text, const char *part);
