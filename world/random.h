#pragma once
// The program's one random generator: never reseeded, so every run carves
// the same dungeon and paints the same backdrop. Inline because start-up
// takes 1.8 million draws.
#include <cstdint>

extern uint32_t random_state;  // starts at 1

inline int next_random()  // 0..32767
{
    random_state = random_state * 214013u + 2531011u;
    return static_cast<int>((random_state >> 16) & 0x7FFF);
}
