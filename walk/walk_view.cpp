#include "walk/walk_view.h"

#include "frame/frame_layers.h"
#include "platform/platform.h"
#include "walk/flag_look.h"
#include "world/cube.h"
#include "world/state.h"
#include "world/textures.h"
#include "world/voxel_map.h"

// Light falls off as from a torch the walker carries: most of it is left
// for the first few cells, a tenth at the end of the view, so that the view
// fades into the backdrop where it stops.
static constexpr float fog_density = 0.12f;  // per cell, squared by the fog

namespace {

// A wall face as the walker sees it from inside its cell: the neighbour it
// borders (column, row, level offset) and its corners as offsets from the
// cell's centre with their texture coordinates. Side walls stand upright
// (t grows upward) with s growing to the right of a walker facing them;
// the floor reads upright to a walker facing north and looking down, the
// ceiling to one facing north and looking up. Seen from inside, a face
// whose picture was laid out for the outside would read back to front,
// which is why the walk keeps its own table.
struct inside_face {
    int neighbour[3];
    float corner[4][5];  // s, t, column, row, level offsets
};
constexpr float h = 0.5f;
constexpr inside_face inside_faces[6] = {
    {{0, 0, -1}, {{0, 0, -h, +h, -h}, {1, 0, +h, +h, -h}, {1, 1, +h, -h, -h}, {0, 1, -h, -h, -h}}},  // floor
    {{0, 0, +1}, {{0, 0, -h, -h, +h}, {1, 0, +h, -h, +h}, {1, 1, +h, +h, +h}, {0, 1, -h, +h, +h}}},  // ceiling
    {{0, -1, 0}, {{0, 0, -h, -h, -h}, {1, 0, +h, -h, -h}, {1, 1, +h, -h, +h}, {0, 1, -h, -h, +h}}},  // north
    {{0, +1, 0}, {{0, 0, +h, +h, -h}, {1, 0, -h, +h, -h}, {1, 1, -h, +h, +h}, {0, 1, +h, +h, +h}}},  // south
    {{-1, 0, 0}, {{0, 0, -h, +h, -h}, {1, 0, -h, -h, -h}, {1, 1, -h, -h, +h}, {0, 1, -h, +h, +h}}},  // west
    {{+1, 0, 0}, {{0, 0, +h, -h, -h}, {1, 0, +h, +h, -h}, {1, 1, +h, +h, +h}, {0, 1, +h, -h, +h}}},  // east
};
constexpr int ceiling_face = 1;

// Emits, inside one quad group, the faces of the handed cells toward rock:
// the ceilings alone or every other face.
void emit_inside_faces(bool ceilings, const int base[3])
{
    for (int i = 0; i < sight_wall_count; ++i) {
        const sight_cell &c = sight_walls[i];
        if (dungeon_map[cell_index(c.x, c.y, c.level)] != 0)
            continue;
        for (int f = 0; f < 6; ++f) {
            if ((f == ceiling_face) != ceilings)
                continue;
            const inside_face &face = inside_faces[f];
            if (!cell_is_rock(c.x + face.neighbour[0], c.y + face.neighbour[1], c.level + face.neighbour[2]))
                continue;
            for (const float *v : face.corner) {
                glTexCoord2f(v[0], v[1]);
                glVertex3f(static_cast<float>(c.x - base[0]) + v[2], static_cast<float>(c.y - base[1]) + v[3],
                           static_cast<float>(c.level - base[2]) + v[4]);
            }
        }
    }
}

// The flag cube's half-edge in cells, as the cell renderer draws it.
constexpr float flag_cube_scale = 0.2f;

// A flag cube whose corners come this near the eye would fill the view, or
// cut through the near plane: its corners lie 0.35 from its centre, the
// near plane's within 0.13 of the eye.
constexpr float flag_clearance = 0.5f;

bool flag_clears_eye(const eye_frame &eye, const sight_cell &c)
{
    const float d[3] = {static_cast<float>(c.x) - eye.position[0], static_cast<float>(c.y) - eye.position[1],
                        static_cast<float>(c.level) - eye.position[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] >= flag_clearance * flag_clearance;
}

}  // namespace

void load_view_projection()
{
    const view_lens lens = lens_for(view_width, view_height);
    glLoadIdentity();
    glFrustum(-view_near * lens.tan_x, view_near * lens.tan_x, -view_near * lens.tan_y, view_near * lens.tan_y,
              view_near, view_far);
}

static void load_eye_matrix(const eye_frame &eye, int x, int y, int level, float linear_sign)
{
    // Eye rows: right, up, and back (GL looks down -z). A local point v
    // lands at the map point c + linear_sign * v.
    const float *rows[3] = {eye.right, eye.up, eye.forward};
    const float row_sign[3] = {1, 1, -1};
    const float offset[3] = {static_cast<float>(x) - eye.position[0], static_cast<float>(y) - eye.position[1],
                             static_cast<float>(level) - eye.position[2]};
    float m[16] = {};
    for (int i = 0; i < 3; ++i) {
        const float s = row_sign[i];
        for (int j = 0; j < 3; ++j)
            m[4 * j + i] = linear_sign * s * rows[i][j];
        m[12 + i] = s * (rows[i][0] * offset[0] + rows[i][1] * offset[1] + rows[i][2] * offset[2]);
    }
    m[15] = 1;
    glLoadMatrixf(m);
}

void load_cell_matrix(const eye_frame &eye, int x, int y, int level)
{
    load_eye_matrix(eye, x, y, level, -1);
}

void load_map_matrix(const eye_frame &eye, const int origin[3])
{
    load_eye_matrix(eye, origin[0], origin[1], origin[2], 1);
}

void draw_walk_view(const eye_frame &eye)
{
    glViewport(view_left, view_bottom, view_width, view_height);
    glMatrixMode(GL_PROJECTION);
    load_view_projection();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    const float fog[4] = {fog_colour[0] / 255.0f, fog_colour[1] / 255.0f, fog_colour[2] / 255.0f, 1};
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogfv(GL_FOG_COLOR, fog);
    glFogf(GL_FOG_DENSITY, fog_density);
    glEnable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);

    // Walls in map units from the eye's cell under one matrix, kept small so
    // that the floats stay exact: two quad groups for the frame.
    const int base[3] = {static_cast<int>(eye.position[0] + 0.5f), static_cast<int>(eye.position[1] + 0.5f),
                         static_cast<int>(eye.position[2] + 0.5f)};
    load_map_matrix(eye, base);
    glBindTexture(GL_TEXTURE_2D, texture_name[texture_choice]);
    glBegin(GL_QUADS);
    emit_inside_faces(false, base);
    glEnd();
    // The ceiling keeps its own texture, so that up and down read apart.
    glBindTexture(GL_TEXTURE_2D, texture_name[2]);
    glBegin(GL_QUADS);
    emit_inside_faces(true, base);
    glEnd();

    // The cell renderer's flag cube, turning as it does, in the walk's own
    // look rather than a wall texture's.
    if (sight_flag_count > 0)
        bind_flag_texture();
    for (int i = 0; i < sight_flag_count; ++i) {
        const sight_cell &c = sight_flags[i];
        if (!flag_clears_eye(eye, c))
            continue;
        load_cell_matrix(eye, c.x, c.y, c.level);
        glScalef(flag_cube_scale, flag_cube_scale, flag_cube_scale);
        glRotatef(static_cast<float>(frame_count), 1.0f, 1.0f, 1.0f);
        draw_cube(1.0f);
    }

    glDisable(GL_FOG);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, frame_width, frame_height);
}
