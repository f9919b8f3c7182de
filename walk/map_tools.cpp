/*
 * Turns the mouse into actions on the full map: a left click walks to a cell, a left drag moves
 * the map, a right drag picks a box of cells and the wheel zooms. follow_map_pointer compares the
 * counts of presses, releases and notches with those it saw last, acts on the difference and then
 * takes the new counts as seen. The box it leaves behind is kept in cells for digging, filling and
 * drawing. The note list has its own state here, and while it is open the mouse does nothing to
 * the map. draw_map_tools draws the box and the list from that state.
 */
#include "walk/map_tools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "platform/platform.h"
#include "shell/input_state.h"
#include "shell/screen.h"
#include "text/glyphs.h"
#include "text/text_draw.h"
#include "walk/automap.h"
#include "walk/cell_edits.h"
#include "walk/explored.h"
#include "walk/level_picture.h"
#include "walk/message_line.h"
#include "walk/note_editor.h"
#include "walk/note_list.h"
#include "walk/walker.h"
#include "walk/way_walk.h"
#include "world/voxel_map.h"

bool walk_shows_map = false;

namespace {

constexpr unsigned char box_edge[3] = {255, 255, 255};
constexpr unsigned char list_box[3] = {22, 26, 38};
constexpr unsigned char list_edge[3] = {255, 214, 120};
constexpr unsigned char list_ink[3] = {230, 230, 240};
// A press and release no further apart than this many frame pixels is a
// click, not a drag.
constexpr int click_slop = 2;

// The frame point of a client point, as the crosshair maps it.
void frame_point(POINT client_point, int *fx, int *fy)
{
    const frame_place f = shown_frame();
    const RECT client = {f.left, f.top, f.left + frame_width * f.zoom, f.top + frame_height * f.zoom};
    *fx = cursor_to_frame_x(client_point, client, 0);
    *fy = cursor_to_frame_y(client_point, client, 0);
}

// Counts rather than button states, so that a button pressed and released between two calls is
// still noticed.
unsigned presses_seen[3], releases_seen[3];
int wheel_seen;
bool seen_taken = false;

// The left button: the map and the point where it went down.
bool left_down = false, left_dragged = false;
// A drag is measured from this view and the press point, not from the last call, so rounding to
// cells cannot add up along the way.
map_view view_at_press;
int press_fx, press_fy;

// The box: being picked while the right button is down, then kept.
bool box_picking = false, box_kept = false;
// The corner where the button went down (a) and the one under the pointer (b), in whichever order
// they were dragged. They are cells, not pixels, so the box stays on its cells when the map is
// moved or zoomed.
int box_level, box_ax, box_ay, box_bx, box_by;

bool walking_shown_on_map;

bool list_shown = false;

void take_seen()
{
    std::memcpy(presses_seen, mouse_presses, sizeof presses_seen);
    std::memcpy(releases_seen, mouse_releases, sizeof releases_seen);
    wheel_seen = mouse_wheel_notches;
    seen_taken = true;
}

// The map is closed only when a walk is really under way, so a click that starts none leaves it
// open.
void walk_to(int x, int y, int level)
{
    if (!start_way_walk(x, y, level) || !way_walk_going())
        return;
    walking_shown_on_map = walk_shows_map;
    if (!walk_shows_map)
        close_full_map();
}

// Press, movement and release are handled in that order within one call, so a quick click goes
// through all three at once.
void follow_left(int fx, int fy)
{
    if (mouse_presses[0] != presses_seen[0]) {
        frame_point(mouse_pressed_at[0], &press_fx, &press_fy);
        view_at_press = full_map_view();
        left_down = true;
        left_dragged = false;
    }
    if (!left_down)
        return;
    const bool released = mouse_releases[0] != releases_seen[0];
    // The pointer may have moved on since the button came up, so the release point takes its
    // place.
    if (released)
        frame_point(mouse_released_at[0], &fx, &fy);
    // Pressed at column 100, a pointer at 102 is still a click and at 103 a drag. Once set, this
    // stays set until the next press, so dragging back to the start does not walk.
    if (std::abs(fx - press_fx) > click_slop || std::abs(fy - press_fy) > click_slop)
        left_dragged = true;
    if (left_dragged)
        show_full_map_part(map_view_dragged(view_at_press, fx - press_fx, fy - press_fy));
    if (!released)
        return;
    left_down = false;
    int x, y;
    if (!left_dragged && map_view_cell_at(full_map_view(), press_fx, press_fy, &x, &y))
        walk_to(x, y, full_map_level);
}

void follow_right(int fx, int fy)
{
    // Read after follow_left has run, so it includes any move of the map made in this call.
    const map_view view = full_map_view();
    if (mouse_presses[2] != presses_seen[2]) {
        int px, py;
        frame_point(mouse_pressed_at[2], &px, &py);
        map_view_nearest_cell(view, px, py, &box_ax, &box_ay);
        box_level = full_map_level;
        // Kept from the press on, so the box is drawn and measured while it is still being
        // dragged; an earlier box is replaced.
        box_picking = box_kept = true;
    }
    if (!box_picking)
        return;
    const bool released = mouse_releases[2] != releases_seen[2];
    if (released)
        frame_point(mouse_released_at[2], &fx, &fy);
    map_view_nearest_cell(view, fx, fy, &box_bx, &box_by);
    if (released)
        box_picking = false;
}

void draw_box_outline()
{
    map_box box;
    int level;
    if (!map_box_picked(&box, &level) || level != full_map_level)
        return;
    const map_view view = full_map_view();
    int left, top, right, bottom;
    map_view_square(view, box.x0, box.y0, &left, &top);
    map_view_square(view, box.x1, box.y1, &right, &bottom);
    // The square's place is its top-left pixel, so the far corner must reach across the last cell:
    // with 4 pixels a cell, left 20 gives right 23. Frame rows count upward, so the bottom goes
    // down by the same amount.
    right += view.cell_px - 1;
    bottom -= view.cell_px - 1;
    // Kept to the map's area: a box reaching past what is shown ends at its
    // edge.
    const int l = std::max(left, map_area_left), r = std::min(right, map_area_left + map_area_width - 1);
    const int t = std::min(top, map_area_top), b = std::max(bottom, map_area_bottom);
    if (l <= r && b <= t) {
        // A side is drawn only where it lies inside the area; a box cut off by the edge stays open
        // there.
        if (top <= map_area_top)
            draw_line(l, top, r, top, box_edge[0], box_edge[1], box_edge[2]);
        if (bottom >= map_area_bottom)
            draw_line(l, bottom, r, bottom, box_edge[0], box_edge[1], box_edge[2]);
        if (left >= map_area_left)
            draw_line(left, b, left, t, box_edge[0], box_edge[1], box_edge[2]);
        if (right < map_area_left + map_area_width)
            draw_line(right, b, right, t, box_edge[0], box_edge[1], box_edge[2]);
    }
    snprintf(text_line, sizeof text_line, "BOX %d x %d = %ld CELLS  DEL DIGS, INS FILLS", map_box_columns(box),
             map_box_rows(box), map_box_cells(box));
    // Each glyph takes its ink and one pixel of gap: three glyphs 5 wide make 18, and the ground
    // behind them then ends at x = 25. It has to be filled before the text is drawn.
    int width = 0;
    for (const char *c = text_line; *c; ++c)
        width += font_a_ink[static_cast<unsigned char>(*c)].width + 1;
    fill_box(0, map_box_line_y - 8, width + 7, map_box_line_y + 2, list_box[0], list_box[1], list_box[2]);
    draw_text_a(4, map_box_line_y, box_edge[0], box_edge[1], box_edge[2]);
}

// The list's rows: the chosen one among them, the text typed above.
constexpr int list_rows = 10;
constexpr int list_top = note_list_top, list_step = note_list_step;

void draw_note_list()
{
    if (!list_shown)
        return;
    const int bottom = list_top - (list_rows + 1) * list_step - 6;
    // Two fills, the second one pixel smaller on each side, leave a border one pixel wide.
    fill_box(2, bottom, frame_width - 3, list_top + 2, list_edge[0], list_edge[1], list_edge[2]);
    fill_box(3, bottom + 1, frame_width - 4, list_top + 1, list_box[0], list_box[1], list_box[2]);
    const int count = listed_note_count();
    snprintf(text_line, sizeof text_line, "NOTES %d  FIND: %s_", count, note_filter());
    draw_text_c(6, list_top, list_edge[0], list_edge[1], list_edge[2]);
    const int chosen = chosen_note_row();
    // Keeps five rows above the chosen one, except near the ends: of 30 notes, row 12 chosen shows
    // rows 7 to 16, and row 28 shows 20 to 29. With ten notes or fewer the first row is 0, as it
    // is when nothing is chosen and the row is negative.
    const int first = std::clamp(chosen - list_rows / 2, 0, std::max(0, count - list_rows));
    for (int row = first; row < count && row < first + list_rows; ++row) {
        const listed_note note = listed_note_at(row);
        // The place, then what fits of the text (font_c has every letter a
        // note may hold), cut with ".." where it goes on.
        constexpr int row_chars = 38;
        char where[24];
        const int place = snprintf(where, sizeof where, "L%d %d,%d ", note.level, note.x, note.y);
        // "L3 12,7 " takes 8 characters and leaves 30: a note of 35 is cut to 28 and "..", one of
        // 30 is shown whole.
        const int room = row_chars - place;
        const bool cut = static_cast<int>(std::strlen(note.text)) > room;
        snprintf(text_line, sizeof text_line, "%s%.*s%s", where, cut ? room - 2 : room, note.text, cut ? ".." : "");
        const unsigned char *ink = row == chosen ? note_list_chosen : list_ink;
        const int y = note_list_row_y(row - first);
        if (row == chosen)
            fill_box(4, y - 12, frame_width - 5, y, 48, 56, 84);
        draw_text_c(8, y, ink[0], ink[1], ink[2]);
    }
    if (count == 0) {
        snprintf(text_line, sizeof text_line, "%s", note_count() == 0 ? "No notes yet: N on the map writes one"
                                                                        : "No note holds that text");
        draw_text_a(8, list_top - list_step - 2, list_ink[0], list_ink[1], list_ink[2]);
    }
    snprintf(text_line, sizeof text_line, "Up/Down choose, Enter shows it, Esc closes");
    draw_text_a(8, bottom + 10, list_edge[0], list_edge[1], list_edge[2]);
}

}  // namespace

void pan_full_map(int east, int south)
{
    const map_view view = full_map_view();
    // One step is an eighth of what is shown, but at least a cell: 40 columns move by 5, and 6
    // columns by 1 where the division alone would give 0.
    const int across = std::max(1, map_view_columns(view.cell_px) / 8);
    const int down = std::max(1, map_view_rows(view.cell_px) / 8);
    show_full_map_part(map_view_panned(view, east * across, south * down));
}

void zoom_full_map(int by)
{
    const map_view view = full_map_view();
    int fx = -1, fy = -1, x, y;
    if (!full_map_pointer(&fx, &fy) || !map_view_cell_at(view, fx, fy, &x, &y))
        fx = fy = -1;  // off the cells: the middle
    show_full_map_part(map_view_zoomed(view, map_next_zoom(view.cell_px, by), fx, fy));
}

void follow_map_pointer()
{
    // The first call takes the counts as they stand, so presses made before it are not acted on.
    if (!seen_taken)
        take_seen();
    // The window's halves are unsigned: a drag past its left or top edge
    // comes as a client point near 65535.
    int fx, fy;
    frame_point({static_cast<short>(mouse_x), static_cast<short>(mouse_y)}, &fx, &fy);
    // A click stops a walk, and does nothing else.
    for (int b = 0; b < 3; ++b)
        if (mouse_presses[b] != presses_seen[b] && stop_walking_on_press()) {
            // The press is used up by stopping the walk. With left_down cleared, its release, when
            // it comes, cannot start a new one.
            left_down = box_picking = false;
            take_seen();
            return;
        }
    if (full_map_shown && !list_shown && !note_editor_open()) {
        follow_left(fx, fy);
        follow_right(fx, fy);
        // One zoom step a notch, each from the view the last one left, until wheel_seen has caught
        // up.
        for (; wheel_seen < mouse_wheel_notches; ++wheel_seen)
            zoom_full_map(+1);
        for (; wheel_seen > mouse_wheel_notches; --wheel_seen)
            zoom_full_map(-1);
    } else {
        // Ends a drag in progress, but a box already begun is kept with the corners it has.
        left_down = box_picking = false;
    }
    // Done even when the mouse was ignored, or clicks made over the list or the note editor would
    // act on the map once it closed.
    take_seen();
}

void toggle_walk_shows_map()
{
    walk_shows_map = !walk_shows_map;
    say(walk_shows_map ? "A click walks you there on the map" : "A click walks you there in the view");
}

void go_on_walking(double now_ms)
{
    if (!way_walk_going())
        return;
    // The map the walk is shown on closed: it goes on in the view.
    go_on_way_walk(now_ms);
}

bool stop_walking_on_press()
{
    if (!way_walk_going())
        return false;
    stop_way_walk();
    say("Stopped");
    return true;
}

// When there is no box it returns false and leaves both outputs unset, so callers must test the
// result first.
bool map_box_picked(map_box *box, int *level)
{
    if (!box_kept)
        return false;
    *box = map_box_between(box_ax, box_ay, box_bx, box_by);
    *level = box_level;
    return true;
}

void pick_map_box(const map_box &box, int level)
{
    box_ax = box.x0, box_ay = box.y0, box_bx = box.x1, box_by = box.y1;
    box_level = level;
    box_kept = true;
    // A right drag still going on would otherwise move the second corner of the box just set.
    box_picking = false;
}

void drop_map_box() { box_kept = box_picking = false; }

long map_box_size()
{
    map_box box;
    int level;
    return map_box_picked(&box, &level) ? map_box_cells(box) : 0;
}

void change_map_box(bool dig)
{
    map_box box;
    int level;
    if (!map_box_picked(&box, &level)) {
        say("No box: drag with the right button to pick one");
        return;
    }
    // Works on the level the box was picked on, which need not be the one shown, and leaves the
    // box picked.
    change_box(box, level, dig);
}

bool note_list_shown() { return list_shown; }

void open_note_list()
{
    // Empties the queue of typed characters, so that letters typed before the list opened do not
    // end up in its filter.
    while (take_typed_char() >= 0) {
    }
    list_notes_from(walker_x, walker_y, walker_level);
    list_shown = true;
}

void close_note_list() { list_shown = false; }

void take_note_list_letters()
{
    // list_shown is tested before a character is taken, so a closed list leaves the queue alone.
    // Control codes such as Enter and Esc are taken but not added to the filter, while codes above
    // 127 are, for accented letters.
    for (int c; list_shown && (c = take_typed_char()) >= 0;) {
        if (c == '\b')
            erase_note_filter();
        else if (c >= 32 && c != 127)
            type_note_filter(static_cast<char>(c));
    }
}

void choose_listed_note(int by) { move_note_choice(by); }

void show_chosen_note()
{
    const int row = chosen_note_row();
    if (row < 0) {
        say("No note chosen");
        return;
    }
    const listed_note note = listed_note_at(row);
    list_shown = false;
    full_map_level = note.level;
    // The note's cell where the pointer is, as near as the level's edges
    // let it be; the map's middle when the pointer is off the map.
    const map_view view = full_map_view();
    int fx, fy, x, y;
    if (full_map_pointer(&fx, &fy) && map_view_cell_at(view, fx, fy, &x, &y))
        show_full_map_part(map_view_panned(view, note.x - x, note.y - y));
    else
        show_full_map_part(map_view_centred(view.cell_px, note.x, note.y));
}

void write_shown_level_picture()
{
    const picture_outcome outcome = write_level_picture(full_map_level);
    if (!outcome.done) {
        say(outcome.reason);
        return;
    }
    char text[64];
    snprintf(text, sizeof text, "Level %d written to map/level%d.png", full_map_level, full_map_level);
    say(text);
}

void draw_map_tools()
{
    if (!full_map_shown)
        return;
    // The outline comes first, so that the open list covers it.
    draw_box_outline();
    draw_note_list();
}
