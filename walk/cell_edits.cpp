#include "walk/cell_edits.h"

#include "walk/explored.h"
#include "walk/message_line.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

void toggle_flag_ahead()
{
    int x, y, level;
    cell_in_front(&x, &y, &level);
    if (!cell_is_open(x, y, level)) {
        say("Rock ahead: no flag");
        return;
    }
    unsigned char &flag = flag_map[cell_index(x, y, level)];
    flag = flag == 1 ? 0 : 1;
    say(flag == 1 ? "Flag set" : "Flag taken away");
}

// The view and the minimap read the map each frame; the automap is told
// here.
void change_cell_ahead(bool dig)
{
    const dig_outcome outcome = dig ? dig_ahead() : fill_ahead();
    if (outcome == dig_done) {
        int x, y, level;
        cell_in_front(&x, &y, &level);
        mark_explored(x, y, level);
        say(dig ? "Dug out the rock ahead" : "Filled the cell ahead");
    } else if (outcome == dig_outer_wall) {
        say("The outer wall cannot be dug");
    } else if (outcome == dig_off_map) {
        say(dig ? "Nothing to dig: edge of the map" : "Nothing to fill: edge of the map");
    } else {
        say(dig ? "Nothing to dig: open ahead" : "Nothing to fill: rock ahead");
    }
}
