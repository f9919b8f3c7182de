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

// The generator moved on by `count` draws at once, as if they were taken and
// dropped: the state after n steps of s * a + c is s * a^n + c * (a^n - 1) /
// (a - 1), built up from the steps of 1, 2, 4, ... draws.
inline void random_skip(uint32_t &state, uint32_t count)
{
    uint32_t multiplier = 214013u, increment = 2531011u;  // one draw
    for (; count != 0; count >>= 1) {
        if (count & 1)
            state = state * multiplier + increment;
        increment = increment * multiplier + increment;  // twice the step
        multiplier *= multiplier;
    }
}
