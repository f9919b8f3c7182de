// Stand-in until the frame loop lands.
#include "app/winmain.h"
int zoom_factor = 3;
int texture_choice = 1;
float cube_extent = 1.0f;
float spin_x = 0.0f, spin_y = 0.0f;
int tuning_values[6] = {100, 100, 100, 18, 1, 1};
bool apply_key_bindings() { return true; }
void move_window_to_cursor() {}
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
