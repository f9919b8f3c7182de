/*
 * Lays out the panels round the 3D view and writes the walker's figures, hints, map slots, message
 * and note over the finished picture. paint_walk_backdrop fills the background layer's rows
 * directly, while draw_walk_hud draws over the merged frame, reading the walker's cell and facing
 * from globals and the rest from hud_figures. Most text passes through the one shared buffer
 * text_line, so each string has to be drawn before the next is formatted. The pieces of the map
 * line also depend on pen_x, which each draw leaves where the next piece begins. Frame rows count
 * upward, so a larger y is higher on the screen.
 */
#include "walk/walk_hud.h"

#include <cstdio>
#include <cstring>

#include "frame/lines.h"
#include "platform/platform.h"
#include "text/text_draw.h"
#include "walk/automap.h"
#include "walk/explored.h"
#include "walk/hints.h"
#include "walk/letters.h"
#include "walk/map_cells.h"
#include "walk/map_colours.h"
#include "walk/map_slots.h"
#include "walk/marks.h"
#include "walk/message_line.h"
#include "walk/note_editor.h"
#include "walk/overlays.h"
#include "walk/walk_view.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

namespace {

// References to the shared colours, not copies, so the panels and the boxes drawn over them keep
// one colour.
constexpr const unsigned char (&panel)[3] = hud_panel;
constexpr const unsigned char (&panel_edge)[3] = hud_panel_edge;
constexpr unsigned char title_colour[3] = {255, 255, 255};
constexpr unsigned char help_colour[3] = {190, 196, 210};
constexpr unsigned char minimap_edge[3] = {110, 110, 130};

// Both ends are included, and nothing is written when first is above last. Each pixel takes four
// bytes, the last set to 255; the rows are not clipped, so the caller keeps them inside the frame.
void fill_rows(unsigned char *layer, int first, int last, const unsigned char rgb[3])
{
    for (int y = first; y <= last; ++y)
        for (int x = 0; x < frame_width; ++x) {
            unsigned char *p = layer + 4 * (frame_width * y + x);
            p[0] = rgb[0];
            p[1] = rgb[1];
            p[2] = rgb[2];
            p[3] = 255;
        }
}

// Text goes through "%s", so a percent sign in it is printed as it stands, and text longer than
// text_line is cut. Whatever text_line held before is lost.
void text_c(const char *text, int x, int y, const unsigned char rgb[3])
{
    snprintf(text_line, sizeof text_line, "%s", text);
    draw_text_c(x, y, rgb[0], rgb[1], rgb[2]);
}

// The walker's cell stays in the middle and the map slides beneath it. With the walker at column
// 0, the first minimap_radius columns have x below 0 and are filled as outside.
void draw_minimap()
{
    // The edge lies one pixel outside the cells, so the cells drawn afterwards do not cover it.
    for (int x = minimap_left - 1; x <= minimap_right + 1; ++x) {
        plot_pixel(x, minimap_bottom - 1, minimap_edge[0], minimap_edge[1], minimap_edge[2]);
        plot_pixel(x, minimap_top + 1, minimap_edge[0], minimap_edge[1], minimap_edge[2]);
    }
    for (int y = minimap_bottom; y <= minimap_top; ++y) {
        plot_pixel(minimap_left - 1, y, minimap_edge[0], minimap_edge[1], minimap_edge[2]);
        plot_pixel(minimap_right + 1, y, minimap_edge[0], minimap_edge[1], minimap_edge[2]);
    }
    // North (row - 1) is up, and frame rows count upward.
    for (int r = 0; r < minimap_cells; ++r) {
        const int y = walker_y - minimap_radius + r, top = minimap_top - r * map_cell_px;
        for (int c = 0; c < minimap_cells; ++c) {
            const int x = walker_x - minimap_radius + c, left = minimap_left + c * map_cell_px;
            if (x < 0 || x >= map_size || y < 0 || y >= map_size)
                fill_box(left, top - map_cell_px + 1, left + map_cell_px - 1, top, minimap_outside[0],
                         minimap_outside[1], minimap_outside[2]);
            else
                draw_map_cell(left, top, x, y, walker_level, minimap_rock, minimap_unknown);
        }
    }
    // Drawn last, on the same corner as the middle cell, so that the cell does not paint over it.
    draw_walker_arrow(minimap_left + minimap_radius * map_cell_px, minimap_top - minimap_radius * map_cell_px,
                      walker_facing);
}

// N, E, S and W round a needle that points the way the walker faces, north
// up as on the maps; the facing's letter lit.
void draw_compass()
{
    fill_box(compass_centre_x - compass_radius, compass_centre_y - compass_radius, compass_centre_x + compass_radius,
             compass_centre_y + compass_radius, panel[0], panel[1], panel[2]);
    static const char letters[4] = {'N', 'E', 'S', 'W'};
    // Each letter's bottom-left, from the centre (font_a: 9 rows, about
    // 5 columns).
    static const int place[4][2] = {{-2, 8}, {9, -3}, {-2, -14}, {-14, -3}};
    // The letters, their places and facing_step share the order of walker_facing; changing one
    // order means changing them all.
    for (int f = 0; f < 4; ++f) {
        snprintf(text_line, sizeof text_line, "%c", letters[f]);
        const unsigned char *rgb = f == walker_facing ? compass_lit : compass_dim;
        draw_text_a(compass_centre_x + place[f][0], compass_centre_y + place[f][1] + 7, rgb[0], rgb[1], rgb[2]);
    }
    // The row step is subtracted because map rows grow southward while frame rows grow upward:
    // north's step of -1 in row moves the needle up.
    const int *d = facing_step[walker_facing];
    for (int k = 1; k <= compass_needle; ++k)
        plot_pixel(compass_centre_x + d[0] * k, compass_centre_y - d[1] * k, compass_needle_colour[0],
                   compass_needle_colour[1], compass_needle_colour[2]);
    plot_pixel(compass_centre_x, compass_centre_y, 255, 255, 255);
}

// Whether Page Up and Page Down lead anywhere from here.
void draw_level_cues()
{
    // One box clears both lines, so level_cue_y[0] has to be the upper of the two.
    fill_box(level_cue_x - 3, level_cue_y[1] - 8, frame_width - 3, level_cue_y[0] + 2, panel[0], panel[1], panel[2]);
    const struct {
        const char *name;
        int dl;
    } cues[2] = {{"UP", 1}, {"DOWN", -1}};
    for (int k = 0; k < 2; ++k) {
        const bool open = cell_is_open(walker_x, walker_y, walker_level + cues[k].dl);
        snprintf(text_line, sizeof text_line, "%s %s", cues[k].name, open ? "OPEN" : "ROCK");
        const unsigned char *rgb = open ? level_cue_open : level_cue_rock;
        draw_text_a(level_cue_x, level_cue_y[k], rgb[0], rgb[1], rgb[2]);
    }
}

// The map line: the slot in play and whether it changed since, then 0 to 9
// with the slots that hold a map file bright and the chosen one
// underlined, then the counts.
void draw_map_line(const hud_figures &figures)
{
    // The number here is the loaded map, whereas the underline below follows the chosen slot; the
    // two can differ. Changed map 3 reads "MAP 3*", and a negative loaded_map shows as a dash.
    if (loaded_map >= 0)
        snprintf(text_line, sizeof text_line, "MAP %d%s ", loaded_map, map_changed() ? "*" : "");
    else
        snprintf(text_line, sizeof text_line, "MAP -%s ", map_changed() ? "*" : "");
    draw_text_b_upright(hud_counts_x, hud_counts_y, hud_counts_colour[0], hud_counts_colour[1],
                        hud_counts_colour[2]);
    for (int n = 0; n <= 9; ++n) {
        // Kept before drawing, since the draw moves pen_x. If a digit takes the pen from 100 to
        // 108, its underline covers 100 to 107.
        const int from = pen_x;
        snprintf(text_line, sizeof text_line, "%d", n);
        const unsigned char *rgb = slot_holds_map(n) ? hud_slot_saved : hud_slot_empty;
        draw_text_b_upright(pen_x, hud_counts_y, rgb[0], rgb[1], rgb[2]);
        if (n == figures.map_number)
            fill_box(from, hud_slot_mark_y, pen_x - 1, hud_slot_mark_y, hud_slot_chosen[0], hud_slot_chosen[1],
                     hud_slot_chosen[2]);
    }
    snprintf(text_line, sizeof text_line, "  CELLS %d  FPS %d", figures.cells_drawn, figures.frames_per_second);
    draw_text_b_upright(pen_x, hud_counts_y, hud_counts_colour[0], hud_counts_colour[1], hud_counts_colour[2]);
}

// A line centred on a panel box of its own, over whatever lies beneath.
void boxed_line(const char *text, int y, const unsigned char rgb[3])
{
    // Counts bytes, so the box fits only while each letter is one byte and 8 pixels wide. Ten
    // letters starting at x = 100 give a box from 96 to 183, four pixels spare on either side.
    const int length = static_cast<int>(std::strlen(text));
    const int x = centred_x(length);
    fill_box(x - 4, y - 13, x + 8 * length + 3, y, panel[0], panel[1], panel[2]);
    // A note may hold letters past 127.
    draw_letters(text, x, y, rgb[0], rgb[1], rgb[2]);
}

}  // namespace

void paint_walk_backdrop()
{
    unsigned char *p = background_layer;
    if (!p)
        return;
    // The last row of the view itself. With view_bottom 100 and view_height 300 it is 399, and the
    // edge lines fall on rows 99 and 400.
    const int view_top = view_bottom + view_height - 1;
    fill_rows(p, 0, view_bottom - 1, panel);
    fill_rows(p, view_top + 1, frame_height - 1, panel);
    // The edges overwrite the panel rows next to the view, so they must follow the panel fills.
    fill_rows(p, view_bottom - 1, view_bottom - 1, panel_edge);
    fill_rows(p, view_top + 1, view_top + 1, panel_edge);
    fill_rows(p, view_bottom, view_top, fog_colour);
}

void draw_walk_hud(const hud_figures &figures)
{
    text_c("UDA WALK", 4, hud_title_y, title_colour);
    char hints[hint_lines][hint_line_chars + 1];
    make_hints(current_place(), hints);
    // Set against the right side, at 8 pixels a letter with a margin of 4; the other hints start
    // at the left.
    text_c(hints[0], frame_width - 4 - 8 * static_cast<int>(std::strlen(hints[0])), hud_title_y, help_colour);
    for (int i = 0; i < 3; ++i)
        text_c(hints[i + 1], 4, hud_help_y[i], help_colour);

    snprintf(text_line, sizeof text_line, "COL %d  ROW %d  LEVEL %d  FACING %s", walker_x, walker_y, walker_level,
             facing_names[walker_facing]);
    draw_text_a(hud_figures_x, hud_figures_y, hud_figures_colour[0], hud_figures_colour[1], hud_figures_colour[2]);
    draw_map_line(figures);

    // A long message takes two lines, its second above the first, so that
    // the keys stay clear; a note stands above the message.
    int message_lines = 0;
    if (figures.message && figures.message[0]) {
        char lines[2][message_line_chars + 1];
        // The loop below puts the last line at hud_message_y and the first one step higher, so two
        // lines read from top to bottom.
        message_lines = split_message(figures.message, lines[0], lines[1]);
        for (int i = 0; i < message_lines; ++i)
            boxed_line(lines[message_lines - 1 - i], hud_message_y + hud_line_step * i, hud_message_colour);
    }
    // A note too long for one line with its name goes on two without it.
    if (figures.note && figures.note[0]) {
        // Only a second message line lifts the note; with one line or none it stays at hud_note_y.
        const int note_y = hud_note_y + hud_line_step * (message_lines > 1 ? 1 : 0);
        char line[8 + note_chars], lines[2][note_line_chars + 1];
        snprintf(line, sizeof line, "NOTE: %s", figures.note);
        // The name "NOTE: " takes six letters, so a note keeps it only when it is at least six
        // shorter than message_line_chars.
        if (std::strlen(line) <= static_cast<size_t>(message_line_chars)) {
            boxed_line(line, note_y, hud_note_colour);
        } else {
            const int count = split_note(figures.note, lines[0], lines[1]);
            for (int i = 0; i < count; ++i)
                boxed_line(lines[count - 1 - i], note_y + hud_line_step * i, hud_note_colour);
        }
    }
    // The full map is already in the frame by now, and the minimap would cover part of it.
    if (!full_map_shown)
        draw_minimap();
    draw_compass();
    draw_level_cues();
}
