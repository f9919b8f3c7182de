#pragma once
// What the player does on the full map: moves and zooms it with the keys,
// the left button's drag and the wheel, walks to a clicked cell, picks a
// box of cells with the right button's drag to dig or fill, finds a note
// in the list of notes, and writes the level as a picture.
#include "walk/map_view.h"

// The movement keys pan the map by an eighth of what it shows (at least a
// cell): +1 east or south, -1 west or north.
void pan_full_map(int east, int south);
// One zoom nearer (+1) or wider (-1), at the pointer when it is over the
// cells, else at the map's middle.
void zoom_full_map(int by);

// Each frame while the map is shown: the buttons' presses, drags and
// releases since the last look, and the wheel. A left press and release
// on one cell is a click: the walker goes there along the known way. A left
// drag moves the map; a right drag picks a box of cells on the level shown.
void follow_map_pointer();

// Walking to a clicked cell: on the view (the map closes) or on the map.
extern bool walk_shows_map;
void toggle_walk_shows_map();
// Each frame: the walk's next move; any key or click stops it (true when
// the press was taken for that and does nothing else).
void go_on_walking(double now_ms);
bool stop_walking_on_press();

// The box picked on the level shown, while there is one.
bool map_box_picked(map_box *box, int *level);
void pick_map_box(const map_box &box, int level);  // as a right drag would
void drop_map_box();
// Delete (dig) and Insert (fill) on the map: every cell of the box.
// Returns the cells the box holds, for the question a big one asks first.
long map_box_size();
constexpr long big_box_cells = 10000;
void change_map_box(bool dig);

// The list of notes (L): open over the map, narrowed by the letters typed,
// Up and Down choose, Enter shows the chosen note's level with its cell
// under the pointer (the map's middle when the pointer is off the map),
// Escape closes it.
bool note_list_shown();
void open_note_list();
void close_note_list();
void take_note_list_letters();  // the characters typed since the last look
void choose_listed_note(int by);
void show_chosen_note();

// P: the level shown as map/level<L>.png, and where it went or why not.
void write_shown_level_picture();

// The box's outline and size (its line under the map's title), and the
// list, over the map.
constexpr int map_box_line_y = 184;  // font_a
// The list's rows in font_c, row i's top at note_list_row_y(i), the chosen
// one in note_list_chosen.
constexpr int note_list_top = map_area_top - 4, note_list_step = 13;
constexpr int note_list_row_y(int i) { return note_list_top - (i + 1) * note_list_step - 1; }
constexpr unsigned char note_list_chosen[3] = {255, 214, 120};
void draw_map_tools();
