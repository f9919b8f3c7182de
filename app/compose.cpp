// Composition of each frame: backdrop, the cube merged through the colour
// key, the HUD lines, the crosshair, and the zoom the frame is shown at.
#include "app/compose.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "app/input_state.h"
#include "app/render_window.h"
#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "platform/platform.h"
#include "text/text_draw.h"
#include "world/cube.h"
#include "world/state.h"
#include "world/textures.h"

float rot_x, rot_y;

// At most 38 characters each: that is what fits from x = 9 to the frame's edge.
const char *const hud_address_line = "Project home: uda, local build";
const char *const hud_attribution_line = "Textures and fonts: made for uda";

struct hud_row {
    const char *text;
    int x, y;          // left edge; glyph rows from y - 1 down to y - 12
};

static const hud_row hud_rows[14] = {
    {hud_address_line, 9, 30},
    {hud_attribution_line, 9, 18},
    {"OpenGL viewport scaning 320x240.", 9, 54},
    {"Up,Down,Left,Right,Pgup,Pgdown,Lclick.", 9, 42},
    {"BRONDEL415 (ESC CLOSE) (MOVE WITH M)", 6, 239},
    {"F1 320x240", 6, 218},
    {"F2 640x480", 6, 206},
    {"F3 960x720", 6, 194},
    {"F4 1280x960", 6, 182},
    {"F5 DSC3", 6, 158},
    {"F6 BRICKOLD2", 6, 146},
    {"F7 BRICKOLD4", 6, 134},
    {"F8 4", 6, 122},
    {"F9 BRICKOLD3", 6, 110},
};

// Frame pixel i takes read-back pixel i unless that is the key; both layers
// hold the bottom row first, so index i is the same point in each. Runs on
// every frame, so it works on whole pixels without branches, which
// compilers vectorise.
static_assert(std::endian::native == std::endian::little, "pixels are assembled as little-endian words");
void merge_readback()
{
    constexpr uint32_t key = colour_key[0] | colour_key[1] << 8 | colour_key[2] << 16;
    const unsigned char *src = readback_layer;
    unsigned char *dest = frame_layer;
    for (int i = 0; i < frame_pixels; ++i, src += 3, dest += 4) {
        const uint32_t rgb = src[0] | src[1] << 8 | src[2] << 16;
        uint32_t pixel;
        std::memcpy(&pixel, dest, 4);
        pixel = rgb == key ? pixel : (rgb | 0xFF000000u);
        std::memcpy(dest, &pixel, 4);
    }
}

void draw_crosshair()
{
    const int cx = cursor_frame_x(main_window);
    const int cy = cursor_frame_y(main_window);
    draw_crosshair_at(cx, cy);
}

void draw_hud()
{
    for (const hud_row &row : hud_rows) {
        // text_line holds 259 characters and the NUL.
        std::strncpy(text_line, row.text, sizeof text_line - 1);
        text_line[sizeof text_line - 1] = '\0';
        draw_text_c(row.x, row.y, 255, 255, 255);
    }
}

bool draw_frame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frame_count = frame_count + 1;
    glLoadIdentity();
    glViewport(0, 0, frame_width, frame_height);
    std::memcpy(frame_layer, background_layer, (size_t)frame_pixels * 4);

    // A held button sets the attitude from the cursor; it does not add to it.
    if (key_pressed(VK_LBUTTON) || key_pressed(VK_MBUTTON) || key_pressed(VK_RBUTTON)) {
        rot_y = (float)(2 * mouse_x + 120);
        rot_x = (float)(2 * mouse_y);
    }

    float a = cube_extent;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_name[texture_choice]);
    glColor3f(1, 1, 1);
    glTranslatef(0, 0, -10);
    glRotatef(rot_x, 1, 0, 0);
    glRotatef(rot_y, 0, -1, 0);
    draw_cube(a);
    glDisable(GL_TEXTURE_2D);
    rot_y = rot_y + spin_y;
    rot_x = rot_x + spin_x;
    glLoadIdentity();

    glReadPixels(0, 0, frame_width, frame_height, GL_RGB, GL_UNSIGNED_BYTE, readback_layer);
    glPixelZoom((float)zoom_factor, (float)zoom_factor);
    merge_readback();
    draw_hud();
    glEnable(GL_TEXTURE_2D);
    draw_crosshair();
    return true;
}
