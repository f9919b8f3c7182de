#pragma once
// Composition of each frame: backdrop, keyed cube, HUD, crosshair, zoom.

extern float rot_x, rot_y;
extern int frame_count;

// HUD rows 1 and 2: where the project lives and an attribution.
extern const char *const hud_address_line;
extern const char *const hud_attribution_line;

bool draw_frame();

// The fourteen HUD lines, white, as each frame writes them.
void draw_hud();
