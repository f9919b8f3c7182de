#pragma once
// Maps for tests that carve their own dungeon: both allocated, every cell
// rock and no flag, and given back afterwards.
void make_rock_maps();
void free_rock_maps();
