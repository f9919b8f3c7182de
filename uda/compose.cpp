// uda's frame: the spinning cube merged through the colour key, the
// fourteen HUD lines over it, and the crosshair, on the shell's skeleton.
#include "uda/compose.h"

#include <cstring>

#include "frame/frame_layers.h"
#include "platform/platform.h"
#include "shell/frame_skeleton.h"
#include "shell/input_state.h"
#include "text/text_draw.h"
#include "uda/bindings.h"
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

static void draw_hud_row(const hud_row &row)
{
    // text_line holds 259 characters and the NUL.
    std::strncpy(text_line, row.text, sizeof text_line - 1);
    text_line[sizeof text_line - 1] = '\0';
    draw_text_c(row.x, row.y, 255, 255, 255);
}

void draw_hud()
{
    for (const hud_row &row : hud_rows)
        draw_hud_row(row);
}

// Whether any cell of the row's glyphs, eight columns each and rows y - 12
// to y - 1, lies in the box.
static bool row_meets(const hud_row &row, const frame_box &box)
{
    const int columns = 8 * static_cast<int>(std::strlen(row.text));
    return row.y - 12 <= box.top && row.y - 1 >= box.bottom && row.x <= box.right &&
           row.x + columns - 1 >= box.left;
}

// The HUD lines drawn again where the cube may have gone over them, so
// that they lie above it; the text state stays as the whole HUD left it.
static void redraw_hud_over(const frame_box &box)
{
    for (const hud_row &row : hud_rows)
        if (row_meets(row, box))
            draw_string_c_upright(row.text, row.x, row.y, 255, 255, 255);
}

void draw_textured_cube(float half_edge)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_name[texture_choice]);
    glColor3f(1, 1, 1);
    glTranslatef(0, 0, -10);
    glRotatef(rot_x, 1, 0, 0);
    glRotatef(rot_y, 0, -1, 0);
    draw_cube(half_edge);
    glDisable(GL_TEXTURE_2D);
}

// The cube's part of a frame: the viewport, the attitude (from the cursor
// while a button is held), the cube, and the spin added after it.
static void draw_cube_gl()
{
    glLoadIdentity();
    glViewport(0, 0, frame_width, frame_height);

    // A held button sets the attitude from the cursor; it does not add to it.
    if (key_pressed(VK_LBUTTON) || key_pressed(VK_MBUTTON) || key_pressed(VK_RBUTTON)) {
        rot_y = (float)(2 * mouse_x + 120);
        rot_x = (float)(2 * mouse_y);
    }

    draw_textured_cube(cube_extent);
    rot_y = rot_y + spin_y;
    rot_x = rot_x + spin_x;
    glLoadIdentity();
}

// The HUD goes down while GL draws the cube, and the lines the cube went
// over go down again above it.
static constexpr frame_parts uda_frame = {
    .draw_gl = draw_cube_gl,
    .draw_while_gl = draw_hud,
    .draw_over_render = redraw_hud_over,
};

bool draw_frame()
{
    return compose_frame(uda_frame);
}
