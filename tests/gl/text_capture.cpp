#include "text_capture.h"

#include "shell/frame_skeleton.h"
#include "uda/compose.h"
#include "text/text_draw.h"
#include "shell/input_state.h"
#include "shell/render_window.h"
#include "uda/bindings.h"
#include "world/state.h"

extern "C" void __real__Z11draw_text_ciiiii(int x, int y, int r, int g, int b);

static bool capturing = false;
static std::vector<captured_text> captured;

void capture_text_c(bool on)
{
    capturing = on;
    captured.clear();
}

const std::vector<captured_text> &captured_text_c() { return captured; }

extern "C" void __wrap__Z11draw_text_ciiiii(int x, int y, int r, int g, int b)
{
    if (capturing)
        captured.push_back(captured_text{text_line, x, y, r, g, b, frame_count});
    __real__Z11draw_text_ciiiii(x, y, r, g, b);
}
