#pragma once
// The maps each saver of the save race holds: a pattern of cells (0 and 1
// only, so that the result loads) that tells one saver's file from another's
// in every block.
#include <cstddef>

inline unsigned char race_dungeon_cell(int pattern, size_t i)
{
    return static_cast<unsigned char>((i / static_cast<size_t>(pattern + 1)) % 2);
}

inline unsigned char race_flag_cell(int pattern, size_t i)
{
    return static_cast<unsigned char>(i % static_cast<size_t>(pattern + 2) == 0);
}
