// Stand-in until the frame composition lands.
#include "frame/compose.h"
float rot_x, rot_y;
int frame_count;
const char *const hud_address_line = "";
const char *const hud_attribution_line = "";
bool draw_frame() { ++frame_count; return true; }
