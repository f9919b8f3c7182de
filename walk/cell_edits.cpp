#include "walk/cell_edits.h"

#include <algorithm>
#include <cstdio>

#include "walk/explored.h"
#include "walk/message_line.h"
#include "walk/walk_sounds.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

namespace {

enum edit_kind : unsigned char { edit_dig, edit_fill, edit_flag, edit_box_dig, edit_box_fill, edit_line_dig,
                                 edit_line_fill };

// One cell's change: the cell, its flag and whether it was explored,
// before and after.
struct cell_change {
    int index;
    unsigned char cell[2], flag[2], explored[2];
};
// One step of the history: its changes, `count` of them from change number
// `first` on, and a number no other step has, so that a state of the map
// can be told from another.
struct edit_step {
    long first;
    int count;
    unsigned serial;
    edit_kind kind;
};

// The changes, numbered from the first ever made, kept in a ring that holds
// a whole level's box; the steps, oldest first, in another: the first
// `done` are in the map, the rest were taken back and may be done again.
constexpr int change_room = 65536;
static_assert(change_room >= map_size * map_size, "a box of a whole level fits");
cell_change changes[change_room];
long changes_begin, changes_end;  // the oldest kept and one past the newest
edit_step history[edit_history_size];
int history_first, history_count, history_done;
unsigned next_serial = 1;
unsigned base_serial;   // the map before the oldest step kept
unsigned saved_serial;  // the map as the last save or load left it
edit_step open_step;    // the step being made

edit_step &entry(int i) { return history[(history_first + i) % edit_history_size]; }
cell_change &change(long number) { return changes[number % change_room]; }

unsigned current_serial() { return history_done > 0 ? entry(history_done - 1).serial : base_serial; }

void drop_oldest_step()
{
    base_serial = entry(0).serial;
    history_first = (history_first + 1) % edit_history_size;
    --history_count;
    --history_done;
    changes_begin = history_count > 0 ? entry(0).first : changes_end;
}

// A new step of at most `room` changes: what was taken back cannot come
// back now, and the oldest steps go to make room.
void begin_step(edit_kind kind, int room)
{
    history_count = history_done;
    changes_end = history_count > 0 ? entry(history_count - 1).first + entry(history_count - 1).count : changes_begin;
    while (history_count > 0 &&
           (history_count == edit_history_size || changes_end - changes_begin + room > change_room))
        drop_oldest_step();
    open_step = edit_step{changes_end, 0, 0, kind};
}

// The cell's state before (0) or after (1) a change.
void take_state(cell_change &c, int which)
{
    int x, y, level;
    cell_at_index(c.index, &x, &y, &level);
    c.cell[which] = dungeon_map[c.index];
    c.flag[which] = flag_map[c.index];
    c.explored[which] = cell_explored(x, y, level);
}

cell_change &before_change(int x, int y, int level)
{
    cell_change &c = change(open_step.first + open_step.count);
    c.index = cell_index(x, y, level);
    take_state(c, 0);
    return c;
}

void after_change(cell_change &c)
{
    take_state(c, 1);
    ++open_step.count;
}

// A step that changed nothing leaves no trace.
void end_step()
{
    if (open_step.count == 0)
        return;
    open_step.serial = next_serial++;
    changes_end = open_step.first + open_step.count;
    entry(history_count) = open_step;
    history_done = ++history_count;
}

void put_state(const cell_change &c, int which)
{
    int x, y, level;
    cell_at_index(c.index, &x, &y, &level);
    dungeon_map[c.index] = c.cell[which];
    flag_map[c.index] = c.flag[which];
    if (c.explored[which])
        mark_explored(x, y, level);
    else
        unmark_explored(x, y, level);
}

// Rock may not come back where the walker stands.
bool buries_walker(const edit_step &step, int which)
{
    const int here = cell_index(walker_x, walker_y, walker_level);
    for (int i = 0; i < step.count; ++i) {
        const cell_change &c = change(step.first + i);
        if (c.index == here && c.cell[which] != 0)
            return true;
    }
    return false;
}

// Where the cell lies from the walker, for the message line.
const char *where(int x, int y, int level)
{
    if (level > walker_level)
        return "above";
    if (level < walker_level)
        return "below";
    const int *ahead = facing_step[walker_facing];
    if (x == walker_x + ahead[0] && y == walker_y + ahead[1])
        return "ahead";
    const int *right = facing_step[(walker_facing + 1) % 4];
    return x == walker_x + right[0] && y == walker_y + right[1] ? "to the right" : "to the left";
}

const char *const kind_names[7] = {"dig", "fill", "flag", "dig of the box", "fill of the box", "dig of the line",
                                   "fill of the line"};

bool cell_in_outer_shell(int x, int y, int level)
{
    return x == 0 || y == 0 || level == 0 || x == map_size - 1 || y == map_size - 1 || level == map_levels - 1;
}

dig_outcome dig_cell(int x, int y, int level)
{
    if (!cell_in_map(x, y, level))
        return dig_off_map;
    unsigned char &cell = dungeon_map[cell_index(x, y, level)];
    if (cell == 0)
        return dig_nothing;
    if (cell_in_outer_shell(x, y, level))
        return dig_outer_wall;
    cell = 0;
    return dig_done;
}

dig_outcome fill_cell(int x, int y, int level)
{
    if (!cell_in_map(x, y, level))
        return dig_off_map;
    const int index = cell_index(x, y, level);
    if (dungeon_map[index] != 0)
        return dig_nothing;
    dungeon_map[index] = 1;
    flag_map[index] = 0;
    return dig_done;
}

// Digs or fills one cell as a change of the open step; the view and the
// minimap read the map each frame, the explored cells are told here.
dig_outcome change_cell(int x, int y, int level, bool dig)
{
    if (!cell_in_map(x, y, level))
        return dig_off_map;
    cell_change &c = before_change(x, y, level);
    const dig_outcome outcome = dig ? dig_cell(x, y, level) : fill_cell(x, y, level);
    if (outcome == dig_done) {
        mark_explored(x, y, level);
        after_change(c);
    }
    return outcome;
}

// Why a first cell could not be changed.
void say_refusal(dig_outcome outcome, bool dig, const char *direction)
{
    char text[64];
    if (outcome == dig_outer_wall)
        snprintf(text, sizeof text, "The outer wall cannot be dug");
    else if (outcome == dig_off_map)
        snprintf(text, sizeof text, dig ? "Nothing to dig: edge of the map" : "Nothing to fill: edge of the map");
    else
        snprintf(text, sizeof text, dig ? "Nothing to dig: open %s" : "Nothing to fill: rock %s", direction);
    say(text);
}

}  // namespace

void toggle_flag_pointed_at(double now_ms)
{
    int x, y, level;
    cell_pointed_at(now_ms, &x, &y, &level);
    char text[64];
    if (!cell_is_open(x, y, level)) {
        snprintf(text, sizeof text, "Rock %s: no flag", where(x, y, level));
        say(text);
        play_walk_sound_at(sound_failure, x, y, level);
        return;
    }
    begin_step(edit_flag, 1);
    cell_change &c = before_change(x, y, level);
    unsigned char &flag = flag_map[c.index];
    flag = flag == 1 ? 0 : 1;
    after_change(c);
    end_step();
    say(flag == 1 ? "Flag set" : "Flag taken away");
    play_walk_sound_at(flag == 1 ? sound_flag_set : sound_flag_take, x, y, level);
}

dig_outcome change_cell_pointed_at(bool dig, double now_ms)
{
    int x, y, level;
    cell_pointed_at(now_ms, &x, &y, &level);
    begin_step(dig ? edit_dig : edit_fill, 1);
    const dig_outcome outcome = change_cell(x, y, level, dig);
    end_step();
    const char *direction = where(x, y, level);
    if (outcome != dig_done) {
        say_refusal(outcome, dig, direction);
        play_walk_sound_at(sound_failure, x, y, level);
        return outcome;
    }
    char text[64];
    snprintf(text, sizeof text, dig ? "Dug out the rock %s" : "Filled the cell %s", direction);
    say(text);
    play_walk_sound_at(dig ? sound_dig : sound_fill, x, y, level);
    return outcome;
}

int change_line_pointed_at(bool dig, double now_ms)
{
    int x, y, level;
    cell_pointed_at(now_ms, &x, &y, &level);
    const int dx = x - walker_x, dy = y - walker_y, dl = level - walker_level;
    const char *direction = where(x, y, level);
    begin_step(dig ? edit_line_dig : edit_line_fill, line_edit_cells);
    dig_outcome first = dig_done;
    int changed = 0;
    for (int k = 0; k < line_edit_cells; ++k) {
        const dig_outcome outcome = change_cell(x + k * dx, y + k * dy, level + k * dl, dig);
        if (outcome != dig_done) {
            first = k == 0 ? outcome : first;
            break;
        }
        ++changed;
    }
    end_step();
    if (changed == 0) {
        say_refusal(first, dig, direction);
        play_walk_sound_at(sound_failure, x, y, level);
        return 0;
    }
    char text[64];
    snprintf(text, sizeof text, dig ? "Dug out %d cell%s %s" : "Filled %d cell%s %s", changed,
             changed == 1 ? "" : "s", direction);
    say(text);
    play_walk_sound_at(dig ? sound_dig : sound_fill, x, y, level);
    return changed;
}

int change_box(const map_box &box, int level, bool dig)
{
    const map_box cut = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, map_size - 1),
                         std::min(box.y1, map_size - 1)};
    char text[64];
    if (level < 0 || level >= map_levels || cut.x0 > cut.x1 || cut.y0 > cut.y1) {
        say(dig ? "Nothing to dig: no cells in the box" : "Nothing to fill: no cells in the box");
        play_walk_sound(sound_failure);
        return 0;
    }
    begin_step(dig ? edit_box_dig : edit_box_fill, static_cast<int>(map_box_cells(cut)));
    int changed = 0;
    for (int y = cut.y0; y <= cut.y1; ++y)
        for (int x = cut.x0; x <= cut.x1; ++x) {
            // A box dug shows whole on the map: its open cells never seen
            // become explored with the rest, in the same step.
            if (dig && cell_is_open(x, y, level) && !cell_explored(x, y, level)) {
                cell_change &c = before_change(x, y, level);
                mark_explored(x, y, level);
                after_change(c);
                continue;
            }
            // Never the outer wall, never rock where the walker stands.
            if (cell_in_outer_shell(x, y, level) || (dig ? !cell_is_rock(x, y, level) : !cell_is_open(x, y, level)))
                continue;
            if (!dig && x == walker_x && y == walker_y && level == walker_level)
                continue;
            changed += change_cell(x, y, level, dig) == dig_done;
        }
    end_step();
    if (changed == 0)
        snprintf(text, sizeof text, dig ? "Nothing to dig: no rock in the box" : "Nothing to fill: no open cell in the box");
    else
        snprintf(text, sizeof text, dig ? "Dug out %d cell%s" : "Filled %d cell%s", changed, changed == 1 ? "" : "s");
    say(text);
    play_walk_sound(changed == 0 ? sound_failure : dig ? sound_dig : sound_fill);
    return changed;
}

// The last step in the map taken back, or the first taken back done again:
// all of its cells, in the order that puts each back as it was.
static void step_through_history(bool back)
{
    if (back ? history_done == 0 : history_done == history_count) {
        say(back ? "Nothing to undo" : "Nothing to redo");
        play_walk_sound(sound_failure);
        return;
    }
    const edit_step &step = entry(back ? history_done - 1 : history_done);
    const int state = back ? 0 : 1;
    char text[64];
    if (buries_walker(step, state)) {
        snprintf(text, sizeof text, "Cannot %s the %s: you stand there", back ? "undo" : "redo", kind_names[step.kind]);
        say(text);
        play_walk_sound(sound_failure);
        return;
    }
    for (int i = 0; i < step.count; ++i)
        put_state(change(step.first + (back ? step.count - 1 - i : i)), state);
    history_done += back ? -1 : 1;
    snprintf(text, sizeof text, "%s the %s", back ? "Undid" : "Redid", kind_names[step.kind]);
    say(text);
    // From the cell it changed; a line's or a box's from all around.
    if (step.count == 1) {
        int x, y, level;
        cell_at_index(change(step.first).index, &x, &y, &level);
        play_walk_sound_at(sound_undo, x, y, level);
    } else {
        play_walk_sound(sound_undo);
    }
}

void undo_edit() { step_through_history(true); }

void redo_edit() { step_through_history(false); }

void forget_edits()
{
    history_first = history_count = history_done = 0;
    changes_begin = changes_end = 0;
    base_serial = next_serial++;
    saved_serial = base_serial;
}

void edits_saved()
{
    saved_serial = current_serial();
}

bool edits_unsaved()
{
    return current_serial() != saved_serial;
}
