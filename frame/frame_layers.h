#pragma once
// The three 320 x 240 frame layers, the backdrop, plot_pixel, present_frame.

constexpr int frame_width = 320;
constexpr int frame_height = 240;
constexpr int layer_bytes = 1280 * 960 * 4;

extern unsigned char *frame_layer;       // RGBA, shown
extern unsigned char *readback_layer;    // RGB, read back from GL
extern unsigned char *background_layer;  // RGBA, the backdrop

void create_frame_layers();
void paint_backdrop();
void plot_pixel(int x, int y, unsigned char r, unsigned char g, unsigned char b);
void present_frame();
