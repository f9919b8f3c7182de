#pragma once
// The maps' colours as letters, for tests that draw a cell's square as a
// picture: row 0 at the top, one letter a pixel.
#include "walk/map_colours.h"

inline int map_rgb(const unsigned char c[3]) { return c[0] << 16 | c[1] << 8 | c[2]; }

// 0xRRGGBB of a letter; -1 for none.
inline int map_letter_colour(char c)
{
    switch (c) {
    case 'o': return map_rgb(map_open);
    case 'f': return map_rgb(map_flag);
    case 'x': return map_rgb(map_danger);
    case 'w': return map_rgb(map_way);
    case 'n': return map_rgb(map_note);
    case 'u': return map_rgb(map_up);
    case 'd': return map_rgb(map_down);
    case 'r': return map_rgb(full_map_rock);
    case '?': return map_rgb(full_map_unknown);
    case 'g': return map_rgb(full_map_guide);
    case 'W': return map_rgb(map_walker);
    case '.': return map_rgb(map_walker_ground);
    case 'R': return map_rgb(minimap_rock);
    case 'U': return map_rgb(minimap_unknown);
    case 'B': return map_rgb(minimap_outside);
    default: return -1;
    }
}
