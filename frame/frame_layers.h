#pragma once
// The three 320 x 240 frame layers, the backdrop, plot_pixel, present_frame.

constexpr int frame_width = 320;
constexpr int frame_height = 240;
constexpr int frame_pixels = frame_width * frame_height;
// Each layer is one block the size of an RGBA picture of the largest
// window, at zoom 4; only its leading frame_pixels pixels are the frame.
constexpr int max_zoom = 4;
constexpr int layer_bytes = frame_width * max_zoom * frame_height * max_zoom * 4;

// The GL clear colour (red 1.0, green 0.0, blue 229/255) as it reads back at
// 8 bits a channel. Read-back pixels of exactly this colour are where the
// render drew nothing, and let the frame below them show through.
constexpr unsigned char colour_key[3] = {255, 0, 229};

extern unsigned char *frame_layer;       // RGBA, shown
extern unsigned char *readback_layer;    // RGB, read back from GL
extern unsigned char *background_layer;  // RGBA, the backdrop

void create_frame_layers();
void paint_backdrop();
void plot_pixel(int x, int y, unsigned char r, unsigned char g, unsigned char b);
void present_frame();
