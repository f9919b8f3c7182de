// Stand-in until the lines land.
#include "frame/lines.h"
void draw_line(int, int, int, int, unsigned char, unsigned char, unsigned char) {}
void draw_crosshair() {}
int map_cursor(int, int, int) { return 0; }
int cursor_frame_x(HWND) { return 0; }
int cursor_frame_y(HWND) { return 0; }
int cursor_frame_x_corrected(HWND, int) { return 0; }
int cursor_frame_y_corrected(HWND, int, int) { return 0; }
