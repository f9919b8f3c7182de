#pragma once
// What the walker has explored: the cells it has seen, level by level.
#include "world/voxel_map.h"

// One bit a cell, in the maps' own cell order: cell i is bit i % 8 of byte
// i / 8. The file beside a map keeps them as they are.
constexpr int explored_bytes = map_cells / 8;
static_assert(map_cells % 8 == 0, "whole bytes of cells");
extern unsigned char explored_bits[explored_bytes];

// Every cell unexplored again: at start, and when a map is loaded without
// a readable record of what was seen in it.
void forget_explored();
void mark_explored(int x, int y, int level);
void unmark_explored(int x, int y, int level);
bool cell_explored(int x, int y, int level);

// After the frame's cells are found: the cells handed to GL and those
// within one cell of the walker become explored.
void note_seen_cells();

// How the maps show a cell: unexplored; rock that was seen, or that
// borders an explored open cell on its level; an explored open cell.
enum map_shade { shade_unknown, shade_rock, shade_open };
map_shade explored_shade(int x, int y, int level);
