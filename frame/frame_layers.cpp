// Stand-in until the frame layers land.
#include "frame/frame_layers.h"
unsigned char *frame_layer;
unsigned char *readback_layer;
unsigned char *background_layer;
void create_frame_layers() {}
void paint_backdrop() {}
void plot_pixel(int, int, unsigned char, unsigned char, unsigned char) {}
void present_frame() {}
