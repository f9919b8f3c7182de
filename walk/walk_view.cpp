#include "walk/walk_view.h"

#include "frame/frame_layers.h"
#include "platform/platform.h"
#include "world/cell_render.h"

// Light falls off as from a torch the walker carries: most of it is left
// for the first few cells, a tenth at the end of the view, so that the view
// fades into the backdrop where it stops.
static constexpr float fog_density = 0.12f;  // per cell, squared by the fog

void load_view_projection()
{
    const view_lens lens = lens_for(view_width, view_height);
    glLoadIdentity();
    glFrustum(-view_near * lens.tan_x, view_near * lens.tan_x, -view_near * lens.tan_y, view_near * lens.tan_y,
              view_near, view_far);
}

void load_cell_matrix(const eye_frame &eye, int x, int y, int level)
{
    // Eye rows: right, up, and back (GL looks down -z). A local point v
    // lands at the map point c - v, so the linear part is minus the rows.
    const float *rows[3] = {eye.right, eye.up, eye.forward};
    const float row_sign[3] = {1, 1, -1};
    const float offset[3] = {static_cast<float>(x) - eye.position[0], static_cast<float>(y) - eye.position[1],
                             static_cast<float>(level) - eye.position[2]};
    float m[16] = {};
    for (int i = 0; i < 3; ++i) {
        const float s = row_sign[i];
        for (int j = 0; j < 3; ++j)
            m[4 * j + i] = -s * rows[i][j];
        m[12 + i] = s * (rows[i][0] * offset[0] + rows[i][1] * offset[1] + rows[i][2] * offset[2]);
    }
    m[15] = 1;
    glLoadMatrixf(m);
}

void draw_walk_view(const eye_frame &eye)
{
    glViewport(view_left, view_bottom, view_width, view_height);
    glMatrixMode(GL_PROJECTION);
    load_view_projection();
    // Mirrored cells put every side wall's picture upside down and back to
    // front; a half turn of the texture coordinates stands them up again.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(-1, -1, 1);
    glMatrixMode(GL_MODELVIEW);

    const float fog[4] = {fog_colour[0] / 255.0f, fog_colour[1] / 255.0f, fog_colour[2] / 255.0f, 1};
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogfv(GL_FOG_COLOR, fog);
    glFogf(GL_FOG_DENSITY, fog_density);
    glEnable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);

    for (int i = 0; i < sight_wall_count; ++i) {
        const sight_cell &c = sight_walls[i];
        load_cell_matrix(eye, c.x, c.y, c.level);
        draw_cell_walls(c.x, c.y, c.level);
    }
    for (int i = 0; i < sight_flag_count; ++i) {
        const sight_cell &c = sight_flags[i];
        load_cell_matrix(eye, c.x, c.y, c.level);
        draw_flag_cube(c.x, c.y, c.level);
    }

    glDisable(GL_FOG);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, frame_width, frame_height);
}
