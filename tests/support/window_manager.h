#pragma once
// A small window manager of the tests' own, in a process of its own: it
// takes the root's substructure redirection, maps what asks to be mapped,
// and answers a client's request to move or size its window in one of the
// ways real managers and compositors do.
#include <sys/types.h>

#include <string>

enum wm_answer {
    wm_grants,            // moves the window as asked
    wm_alters,            // moves it elsewhere: wm_offset_x, wm_offset_y from the place asked
    wm_refuses_and_says,  // leaves it, and sends a synthetic configure event of its real place (ICCCM)
    wm_refuses_silently,  // leaves it and says nothing
};

constexpr int wm_offset_x = 100, wm_offset_y = 50;

struct window_manager {
    pid_t pid = -1;
};

// Starts the manager on the display; false when it cannot take the
// redirection (another manager holds it) or does not start.
bool wm_start(window_manager &wm, const std::string &display_name, wm_answer answer);
void wm_stop(window_manager &wm);
