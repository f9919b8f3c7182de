/*
 * Defines the state that carving and next_random advance.
 */
#include "world/random.h"

// From 1, the first draw is 41.
uint32_t random_state = 1;
