/*
 * Turns frame coordinates into addresses in tightly packed rows, without range checks, and gathers
 * the points whose fourth byte is 255.
 */
#include "support/frame_pixels.h"

#include "frame/frame_layers.h"

const unsigned char *frame_pixel(const unsigned char *layer, int x, int y)
{
    // At a width of 320, pixel (2, 1) starts at byte 4 * 322 = 1288.
    return layer + 4 * (frame_width * y + x);
}

const unsigned char *readback_pixel(int x, int y)
{
    return readback_layer + 3 * (frame_width * y + x);
}

bool is_white(const unsigned char *rgb)
{
    return rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
}

std::set<frame_point> plotted_points()
{
    std::set<frame_point> points;
    for (int y = 0; y < frame_height; ++y)
        for (int x = 0; x < frame_width; ++x)
            if (frame_pixel(frame_layer, x, y)[3] == 255)
                points.insert({x, y});
    return points;
}
