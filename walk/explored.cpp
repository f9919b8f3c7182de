/*
 * Keeps the explored bits and combines them with the rock or open state in dungeon_map to give the
 * shade the maps draw. Bits are set from the sight lists and the walker's surroundings, and set or
 * cleared singly by edits. Cells off the map are ignored on writing and read as unexplored, so
 * callers may pass neighbours unchecked.
 */
#include "walk/explored.h"

#include <cstring>

#include "walk/sight.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

unsigned char explored_bits[explored_bytes];

void forget_explored() { std::memset(explored_bits, 0, sizeof explored_bits); }

void mark_explored(int x, int y, int level)
{
    if (!cell_in_map(x, y, level))
        return;
    const int i = cell_index(x, y, level);
    // Cell 13 is bit 5 of byte 1: 13 >> 3 is 1 and 13 & 7 is 5.
    explored_bits[i >> 3] = static_cast<unsigned char>(explored_bits[i >> 3] | 1u << (i & 7));
}

void unmark_explored(int x, int y, int level)
{
    if (!cell_in_map(x, y, level))
        return;
    const int i = cell_index(x, y, level);
    explored_bits[i >> 3] = static_cast<unsigned char>(explored_bits[i >> 3] & ~(1u << (i & 7)));
}

bool cell_explored(int x, int y, int level)
{
    if (!cell_in_map(x, y, level))
        return false;
    const int i = cell_index(x, y, level);
    return explored_bits[i >> 3] >> (i & 7) & 1;
}

map_shade explored_shade(int x, int y, int level)
{
    if (!cell_in_map(x, y, level))
        return shade_unknown;
    const unsigned char held = dungeon_map[cell_index(x, y, level)];
    if (held == 0)
        return cell_explored(x, y, level) ? shade_open : shade_unknown;
    // Rock shows as wall once it or an open cell beside it on the level
    // has been seen.
    if (cell_explored(x, y, level))
        return shade_rock;
    // Sides only: rock that touches an explored open cell just at a corner stays unknown until it
    // is marked itself.
    static const int beside[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto &d : beside) {
        const int nx = x + d[0], ny = y + d[1];
        if (cell_is_open(nx, ny, level) && cell_explored(nx, ny, level))
            return shade_rock;
    }
    return shade_unknown;
}

void note_seen_cells()
{
    for (int i = 0; i < sight_wall_count; ++i)
        mark_explored(sight_walls[i].x, sight_walls[i].y, sight_walls[i].level);
    for (int i = 0; i < sight_flag_count; ++i)
        mark_explored(sight_flags[i].x, sight_flags[i].y, sight_flags[i].level);
    // The walker's own cell and its 26 neighbours count even when the sight lists hold none of
    // them.
    for (int dl = -1; dl <= 1; ++dl)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                mark_explored(walker_x + dx, walker_y + dy, walker_level + dl);
}
