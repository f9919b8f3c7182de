#pragma once
// The program's one random generator: never reseeded, so every run carves
// the same dungeon and paints the same backdrop.

int next_random();  // 0..32767
