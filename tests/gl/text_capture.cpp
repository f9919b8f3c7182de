#include "text_capture.h"

#include <cstring>

#include "frame/frame_layers.h"
#include "shell/progress.h"
#include "text/text_draw.h"
#include "uda/compose.h"
#include "world/state.h"

static bool capturing = false;
static std::vector<captured_text> captured;

void capture_text_c(bool on)
{
    capturing = on;
    captured.clear();
}

const std::vector<captured_text> &captured_text_c() { return captured; }

// The line shows in yellow at (20, 100) when drawing it there again in
// yellow changes no pixel: each of its ink cells is yellow already. The
// frame, the line and the pen are left as the screen left them.
void capturing_stage_screen(const map_stage &stage)
{
    show_stage_over(draw_frame, stage, nullptr);
    if (!capturing)
        return;
    static unsigned char shown[4 * frame_pixels];
    std::memcpy(shown, frame_layer, sizeof shown);
    char line[sizeof text_line];
    std::memcpy(line, text_line, sizeof line);
    const int pen = pen_x, index = glyph_index, width = glyph_width;
    draw_text_c(20, 100, 255, 255, 0);
    const bool there = std::memcmp(shown, frame_layer, sizeof shown) == 0;
    std::memcpy(frame_layer, shown, sizeof shown);
    pen_x = pen;
    glyph_index = index;
    glyph_width = width;
    captured.push_back(there ? captured_text{line, 20, 100, 255, 255, 0, frame_count}
                             : captured_text{line, -1, -1, 0, 0, 0, frame_count});
}
