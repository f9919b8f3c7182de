// Stand-in until the input state lands.
#include "app/input_state.h"
// Input at rest: every message gets default handling, and both queries answer "up" whatever key is
// asked.
unsigned char key_down[256];
int mouse_x, mouse_y;
int mouse_button[3];
unsigned char window_active = 1;
LRESULT CALLBACK window_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
int key_pressed(int) { return 0; }
int key_released(int) { return 1; }
