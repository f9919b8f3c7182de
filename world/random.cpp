#include "world/random.h"
#include <cstdint>

static uint32_t random_state = 1;

int next_random()
{
    random_state = random_state * 214013u + 2531011u;
    return static_cast<int>((random_state >> 16) & 0x7FFF);
}
