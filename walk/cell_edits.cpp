#include "walk/cell_edits.h"

#include <cstdio>

#include "walk/explored.h"
#include "walk/message_line.h"
#include "walk/walk_sounds.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

namespace {

enum edit_kind : unsigned char { edit_dig, edit_fill, edit_flag };

// One edit: the cell, its flag and whether it was explored, before and
// after, and a number no other edit has, so that a state of the map can be
// told from another.
struct cell_edit {
    int index;
    unsigned serial;
    edit_kind kind;
    unsigned char cell[2], flag[2], explored[2];
};

// Oldest first in a ring: the first `done` are in the map, the rest were
// taken back and may be done again.
cell_edit history[edit_history_size];
int history_first, history_count, history_done;
unsigned next_serial = 1;
unsigned base_serial;   // the map before the oldest edit kept
unsigned saved_serial;  // the map as the last save or load left it

cell_edit &entry(int i) { return history[(history_first + i) % edit_history_size]; }

unsigned current_serial() { return history_done > 0 ? entry(history_done - 1).serial : base_serial; }

void record(const cell_edit &edit)
{
    history_count = history_done;  // what was taken back cannot come back now
    if (history_count == edit_history_size) {
        base_serial = entry(0).serial;
        history_first = (history_first + 1) % edit_history_size;
        --history_count;
        --history_done;
    }
    entry(history_count) = edit;
    entry(history_count).serial = next_serial++;
    ++history_count;
    history_done = history_count;
}

// The state of the edit's cell, before (0) or after (1).
void put_state(const cell_edit &edit, int which)
{
    int x, y, level;
    cell_at_index(edit.index, &x, &y, &level);
    dungeon_map[edit.index] = edit.cell[which];
    flag_map[edit.index] = edit.flag[which];
    if (edit.explored[which])
        mark_explored(x, y, level);
    else
        unmark_explored(x, y, level);
}

// Rock may not come back where the walker stands.
bool buries_walker(const cell_edit &edit, int which)
{
    return edit.cell[which] != 0 && edit.index == cell_index(walker_x, walker_y, walker_level);
}

cell_edit before_edit(int x, int y, int level, edit_kind kind)
{
    cell_edit edit{};
    edit.index = cell_index(x, y, level);
    edit.kind = kind;
    edit.cell[0] = dungeon_map[edit.index];
    edit.flag[0] = flag_map[edit.index];
    edit.explored[0] = cell_explored(x, y, level);
    return edit;
}

void after_edit(cell_edit &edit, int x, int y, int level)
{
    edit.cell[1] = dungeon_map[edit.index];
    edit.flag[1] = flag_map[edit.index];
    edit.explored[1] = cell_explored(x, y, level);
    record(edit);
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

const char *const kind_names[3] = {"dig", "fill", "flag"};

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
    cell_edit edit = before_edit(x, y, level, edit_flag);
    unsigned char &flag = flag_map[edit.index];
    flag = flag == 1 ? 0 : 1;
    after_edit(edit, x, y, level);
    say(flag == 1 ? "Flag set" : "Flag taken away");
    play_walk_sound_at(flag == 1 ? sound_flag_set : sound_flag_take, x, y, level);
}

// The view and the minimap read the map each frame; the explored cells are
// told here.
dig_outcome change_cell_pointed_at(bool dig, double now_ms)
{
    int x, y, level;
    cell_pointed_at(now_ms, &x, &y, &level);
    cell_edit edit = cell_in_map(x, y, level) ? before_edit(x, y, level, dig ? edit_dig : edit_fill) : cell_edit{};
    const dig_outcome outcome = dig ? dig_cell(x, y, level) : fill_cell(x, y, level);
    char text[64];
    const char *direction = where(x, y, level);
    if (outcome == dig_done) {
        mark_explored(x, y, level);
        after_edit(edit, x, y, level);
        snprintf(text, sizeof text, dig ? "Dug out the rock %s" : "Filled the cell %s", direction);
    } else if (outcome == dig_outer_wall) {
        snprintf(text, sizeof text, "The outer wall cannot be dug");
    } else if (outcome == dig_off_map) {
        snprintf(text, sizeof text, dig ? "Nothing to dig: edge of the map" : "Nothing to fill: edge of the map");
    } else {
        snprintf(text, sizeof text, dig ? "Nothing to dig: open %s" : "Nothing to fill: rock %s", direction);
    }
    say(text);
    play_walk_sound_at(outcome != dig_done ? sound_failure : dig ? sound_dig : sound_fill, x, y, level);
    return outcome;
}

// The last edit in the map taken back, or the first taken back done again.
static void step_through_history(bool back)
{
    if (back ? history_done == 0 : history_done == history_count) {
        say(back ? "Nothing to undo" : "Nothing to redo");
        play_walk_sound(sound_failure);
        return;
    }
    const cell_edit &edit = entry(back ? history_done - 1 : history_done);
    const int state = back ? 0 : 1;
    char text[64];
    if (buries_walker(edit, state)) {
        snprintf(text, sizeof text, "Cannot %s the %s: you stand there", back ? "undo" : "redo", kind_names[edit.kind]);
        say(text);
        play_walk_sound(sound_failure);
        return;
    }
    put_state(edit, state);
    history_done += back ? -1 : 1;
    snprintf(text, sizeof text, "%s the %s", back ? "Undid" : "Redid", kind_names[edit.kind]);
    say(text);
    // From the cell it changed.
    int x, y, level;
    cell_at_index(edit.index, &x, &y, &level);
    play_walk_sound_at(sound_undo, x, y, level);
}

void undo_edit() { step_through_history(true); }

void redo_edit() { step_through_history(false); }

void forget_edits()
{
    history_first = history_count = history_done = 0;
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
