#pragma once
// What the frame benchmarks share: the program's start-up state, its window
// at a zoom, and a frames-per-second counter.
#include <benchmark/benchmark.h>

// The image table and the carved maps, made once a process.
void start_program_state();

// The program's window at the zoom, with zoom_factor set and the frame
// layers made; the backdrop is the caller's. False (and said on standard
// error) when it cannot be opened.
bool open_window_at(int zoom);

// frames over the benchmark's time, as the counter "fps".
void set_fps(benchmark::State &state, double frames);
