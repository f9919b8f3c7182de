#pragma once
// Lines, the cursor crosshair and the cursor mapping.
#include "platform/platform.h"

void draw_line(int x0, int y0, int x1, int y1, unsigned char r, unsigned char g, unsigned char b);
void draw_crosshair();

// offset / span * scale in single precision, as the mapping computes it;
// a result beyond the 32-bit range becomes one far outside the frame.
int map_cursor(int offset, int span, int scale);

int cursor_frame_x(HWND window);
int cursor_frame_y(HWND window);
int cursor_frame_x_corrected(HWND window, int correction);
int cursor_frame_y_corrected(HWND window, int ignored, int correction);
