#pragma once
// Composition of each frame: backdrop, keyed cube, HUD, crosshair, zoom.

extern float rot_x, rot_y;  // the cube's angles in degrees, about x and -y

// The first two HUD lines: where the project lives and an attribution.
extern const char *const hud_address_line;
extern const char *const hud_attribution_line;

bool draw_frame();

// The cube handed to GL as draw_frame hands it: textured with the chosen
// texture, 10 in front of the eye at the attitude (rot_x, rot_y); the
// texture is disabled again after it. The cube is read once, whole.
void draw_textured_cube(float half_edge);

// Frame pixels, as a box in frame coordinates (y up from the bottom row),
// that a merge wrote read-back pixels to: the smallest box that holds them
// all. Empty (right < left) when it wrote none.
struct frame_box {
    int left, bottom, right, top;
};
constexpr frame_box no_pixels = {1 << 30, 1 << 30, -1, -1};

// The read-back merged into the frame: each read-back pixel that is not
// exactly the colour key goes in, opaque; elsewhere the frame keeps what it
// holds. Returns where the read-back went.
frame_box merge_readback();

// The same merge for `count` pixels at any alignment: dest takes the
// backdrop's pixel where the read-back is the key; dest may be the backdrop
// itself, which then keeps its pixel. RGBA dest and backdrop, RGB readback.
// `covered`, if given, widens to the pixels written from the read-back,
// taking index i as frame pixel i.
void merge_pixels(unsigned char *dest, const unsigned char *backdrop, const unsigned char *readback, int count,
                  frame_box *covered = nullptr);

// Hands GL the frame's drawing so far and copies the backdrop into the
// frame while GL draws. Then finish_gl_merge: the bottom-left 320 x 240
// pixels of the back buffer read back into readback_layer, the pixel zoom
// set to zoom_factor for present_frame, and the read-back merged into the
// frame; it returns where the read-back went. merge_gl_render does both.
void start_gl_merge();
frame_box finish_gl_merge();
void merge_gl_render();

// The fourteen HUD lines, white, as each frame writes them.
void draw_hud();

// The crosshair at the cursor, mapped onto the frame through the window.
void draw_crosshair();
