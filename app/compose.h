#pragma once
// Composition of each frame: backdrop, keyed cube, HUD, crosshair, zoom.

extern float rot_x, rot_y;  // the cube's angles in degrees, about x and -y

// The first two HUD lines: where the project lives and an attribution.
extern const char *const hud_address_line;
extern const char *const hud_attribution_line;

bool draw_frame();

// Each read-back pixel that is not exactly the colour key replaces its
// frame pixel.
void merge_readback();

// The fourteen HUD lines, white, as each frame writes them.
void draw_hud();

// The crosshair at the cursor, mapped onto the frame through the window.
void draw_crosshair();
