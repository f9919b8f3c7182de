#include "frame/frame_layers.h"

#include <cstdint>
#include "platform/platform.h"
#include "world/random.h"

unsigned char *frame_layer;
unsigned char *readback_layer;
unsigned char *background_layer;

// Allocated once, never released.
void create_frame_layers()
{
    if (frame_layer)
        return;  // a second call must not drop the blocks that others hold
    frame_layer = new unsigned char[layer_bytes];
    readback_layer = new unsigned char[layer_bytes];
    background_layer = new unsigned char[layer_bytes];
}

static void set_green(unsigned char *layer, int x, int y, unsigned char green)
{
    layer[4 * (frame_width * y + x) + 1] = green;
}

void paint_backdrop()
{
    unsigned char *p = background_layer;
    if (!p)
        return;

    // Noise, one draw a pixel in address order over the whole block, so the
    // frame pixel (x, y) gets draw 320 * y + x after whatever came before.
    // Only the frame's pixels are ever read: the rest of the block is not
    // written, which spares start-up the pages, and its draws are skipped.
    uint32_t state = random_state;
    for (int i = 0; i < 4 * frame_pixels; i += 4) {
        p[i] = 0;
        p[i + 1] = static_cast<unsigned char>(random_step(state) & 0xFF);
        p[i + 2] = 0;
        p[i + 3] = 255;
    }
    random_skip(state, static_cast<uint32_t>(layer_bytes / 4 - frame_pixels));
    random_state = state;

    for (int x = 0; x < frame_width; ++x)
        set_green(p, x, 0, 255);

    // Title bar: the eleven rows under the top row, blue inside the left and
    // right columns, with a green rule under it.
    const int title_top = frame_height - 2, title_bottom = frame_height - 12;
    for (int y = title_top; y >= title_bottom; --y) {
        for (int x = 1; x <= frame_width - 2; ++x) {
            unsigned char *px = p + 4 * (frame_width * y + x);
            px[0] = 0;
            px[2] = 255;
            px[1] = 0;
        }
    }

    for (int x = 0; x < frame_width; ++x)
        set_green(p, x, title_bottom - 1, 255);
    for (int x = 0; x < frame_width; ++x)
        set_green(p, x, frame_height - 1, 255);
    for (int y = 0; y < frame_height; ++y)
        set_green(p, 0, y, 255);
    for (int y = 0; y < frame_height; ++y)
        set_green(p, frame_width - 1, y, 255);
}

void plot_pixel(int x, int y, unsigned char r, unsigned char g, unsigned char b)
{
    if (x < 0 || y < 0 || x >= frame_width || y >= frame_height)
        return;
    unsigned char *px = frame_layer + 4 * (frame_width * y + x);
    px[0] = r;
    px[1] = g;
    px[2] = b;
    px[3] = 255;
}

// Drawn at the raster position, which stays at the window's bottom-left
// corner, magnified by the pixel zoom that the frame's merge of the GL
// render set (finish_gl_merge, in the shell). Every frame pixel
// has alpha 255, so blending leaves the frame exactly as it is.
void present_frame()
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    if (frame_layer)
        glDrawPixels(frame_width, frame_height, GL_RGBA, GL_UNSIGNED_BYTE, frame_layer);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}
