#pragma once
// The program's one random generator: never reseeded, so every run carves
// the same dungeon and paints the same backdrop. Inline because start-up
// takes 1.8 million draws.
#include <cstdint>

extern uint32_t random_state;  // starts at 1

// One step of the generator on a given state: 0..32767. Long runs of draws
// keep the state in a local and store it back once, so that it can live in
// a register while the caller writes bytes that might alias it.
inline int random_step(uint32_t &state)
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

inline int next_random()
{
    return random_step(random_state);
}
