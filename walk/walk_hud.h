#pragma once
// The walk frame's backdrop and HUD: a panel at the top with the title and
// the walker's figures, one at the bottom with the keys, a message line
// above the bottom panel, and the minimap in the view's top-right corner.
#include "frame/frame_layers.h"
#include "walk/hud_look.h"
#include "walk/map_cells.h"

// The backdrop: both panels, and the view's part in the colour the fog
// fades to, for where the view draws nothing.
void paint_walk_backdrop();

// What the HUD shows besides the walker's cell and facing, and the map
// line's slot in play and whether it has changed (map_slots.h).
struct hud_figures {
    int map_number;  // the slot chosen with the digit keys
    int cells_drawn;
    int frames_per_second;
    const char *message;  // "" for none
    const char *note;     // null for none: the note line above the message line
};
void draw_walk_hud(const hud_figures &figures);

// Where the lines go, as the text routines take them.
constexpr int hud_title_y = 238;                 // font_c, white
constexpr int hud_figures_x = 4, hud_figures_y = 223;  // font_a: column, row, level, facing
constexpr int hud_counts_x = 172, hud_counts_y = 217;  // font_b, upright: map, slots, cells, frames/s
// The map line: "MAP 3* 0123456789  CELLS 92  FPS 60". First the slot in
// play ("-" before any save or load), with a star when the map has changed
// since; then the slot digits 0-9, bright where map/<n>.map exists, the
// chosen one underlined.
constexpr unsigned char hud_slot_saved[3] = {255, 255, 255};
constexpr unsigned char hud_slot_empty[3] = {60, 74, 96};
constexpr int hud_slot_mark_y = hud_counts_y - 2;  // the underline's frame row
constexpr unsigned char hud_slot_chosen[3] = {255, 214, 120};
constexpr int hud_message_y = 51;                // font_c, centred
constexpr unsigned char hud_message_colour[3] = {255, 255, 0};
// The note of the walker's cell (on the full map: the map's note), centred
// over the message line, after "NOTE: "; one too long for that on two
// lines (split_note) without it, the second lower.
constexpr int hud_line_step = 14;  // rows from one boxed line to the next above it
constexpr int hud_note_y = hud_message_y + hud_line_step;  // font_c
constexpr unsigned char hud_note_colour[3] = {255, 170, 235};
constexpr int hud_help_y[3] = {36, 24, 12};      // font_c

// The minimap: the cells of the walker's level within minimap_radius
// columns and rows of it, drawn as the full map draws them (map_cells.h),
// north up, the walker's arrow in the middle; a frame round it. Its pixels
// lie from minimap_left to minimap_right and from minimap_bottom to
// minimap_top.
constexpr int minimap_radius = 6;
constexpr int minimap_cells = 2 * minimap_radius + 1;
constexpr int minimap_right = 316, minimap_top = 211;
constexpr int minimap_left = minimap_right - minimap_cells * map_cell_px + 1;
constexpr int minimap_bottom = minimap_top - minimap_cells * map_cell_px + 1;

// The compass left of the minimap, and the cues for Page Up / Page Down
// below it (font_a).
constexpr int compass_centre_x = 245, compass_centre_y = 196, compass_radius = 16, compass_needle = 7;
constexpr unsigned char compass_lit[3] = {255, 214, 120};
constexpr unsigned char compass_dim[3] = {110, 116, 140};
constexpr unsigned char compass_needle_colour[3] = {255, 60, 40};
constexpr int level_cue_x = 268, level_cue_y[2] = {153, 143};  // UP, DOWN
constexpr unsigned char level_cue_open[3] = {120, 235, 120};
constexpr unsigned char level_cue_rock[3] = {200, 100, 90};
