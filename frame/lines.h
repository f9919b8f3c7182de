#pragma once
// Lines, the cursor crosshair and the cursor mapping.
#include "platform/platform.h"

void draw_line(int x0, int y0, int x1, int y1, unsigned char r, unsigned char g, unsigned char b);

// Every frame pixel from (x0, y0) to (x1, y1), corners included, in one
// colour; pixels outside the frame are dropped.
void fill_box(int x0, int y0, int x1, int y1, unsigned char r, unsigned char g, unsigned char b);

// The white plus sign, 11 x 11 pixels, centred on frame point (cx, cy).
void draw_crosshair_at(int cx, int cy);

// What a mapping gives when its product leaves the 32-bit range (or is not
// a number, for an empty window): far enough outside the frame that no arm
// of the crosshair shows, and far enough inside the int range that cx +- 5
// cannot overflow. A negative product gives the negative value.
constexpr int cursor_off_frame = 1 << 30;

// offset / span * scale in single precision, as the mapping computes it,
// the offset taken as an unsigned 32-bit number and the product truncated
// toward zero; a result beyond the 32-bit range becomes +-cursor_off_frame.
int map_cursor(int offset, int span, int scale);

// The mapping from a cursor point and a window rectangle, both in screen
// coordinates, without asking the system for either. The x correction is
// added to the cursor offset, the y correction to the window height.
int cursor_to_frame_x(POINT cursor, RECT window, int correction);
int cursor_to_frame_y(POINT cursor, RECT window, int correction);

// The cursor's frame point through the window's rectangle, asking the
// system for both.
int cursor_frame_x(HWND window);
int cursor_frame_y(HWND window);
