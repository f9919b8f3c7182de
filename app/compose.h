#pragma once
// Composition of each frame: backdrop, keyed cube, HUD, crosshair, zoom.

extern float rot_x, rot_y;  // the cube's angles in degrees, about x and -y

// The first two HUD lines: where the project lives and an attribution.
extern const char *const hud_address_line;
extern const char *const hud_attribution_line;

bool draw_frame();

// The frame from the backdrop and the read-back: each read-back pixel that
// is not exactly the colour key, opaque; the backdrop's pixel where it is.
void merge_readback();

// The same merge for `count` pixels: RGBA dest and backdrop, RGB readback, at any
// alignment; dest may be the backdrop itself.
void merge_pixels(unsigned char *dest, const unsigned char *backdrop, const unsigned char *readback, int count);

// The bottom-left 320 x 240 pixels of the GL back buffer read back into
// readback_layer, the pixel zoom set to zoom_factor for present_frame, and
// the read-back merged into the frame over the backdrop.
void merge_gl_render();

// The fourteen HUD lines, white, as each frame writes them.
void draw_hud();

// The crosshair at the cursor, mapped onto the frame through the window.
void draw_crosshair();
