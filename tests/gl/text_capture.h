#pragma once
// Available in gl_tests only: the map files' progress screen of these tests
// (the shell's own, over uda's frame), which records each stage line it
// shows while capturing is on, with where and in what colour it shows.
#include <string>
#include <vector>

struct captured_text {
    std::string text;
    int x, y, r, g, b;  // (20, 100) yellow, or (-1, -1) black: not shown there
    int frame;          // frame_count when drawn
};

// For report_map_stages_to.
struct map_stage;
void capturing_stage_screen(const map_stage &stage);

void capture_text_c(bool on);
const std::vector<captured_text> &captured_text_c();
