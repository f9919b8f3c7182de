#pragma once
// Available in gl_tests only: records every line drawn with draw_text_c
// while capturing is on. Linked through the linker's --wrap, so the
// program's code has no test seam.
#include <string>
#include <vector>

struct captured_text {
    std::string text;
    int x, y, r, g, b;
    int frame;  // frame_count when drawn
};

void capture_text_c(bool on);
const std::vector<captured_text> &captured_text_c();
