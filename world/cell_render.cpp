#include "world/cell_render.h"

#include "app/winmain.h"
#include "frame/compose.h"
#include "platform/platform.h"
#include "world/textures.h"
#include "world/voxel_map.h"

namespace {

struct face_vertex {
    float s, t;
    float x, y, z;
};

struct face {
    float normal[3];
    face_vertex vertex[4];
};

// Wall faces W1..W6 of the unit cube; each tests the neighbour on the side
// opposite its own sign (see wall_neighbour).
constexpr face wall_faces[6] = {
    {{0, 0, 1}, {{0, 0, -1, -1, +1}, {1, 0, +1, -1, +1}, {1, 1, +1, +1, +1}, {0, 1, -1, +1, +1}}},
    {{0, 0, -1}, {{1, 0, -1, -1, -1}, {1, 1, -1, +1, -1}, {0, 1, +1, +1, -1}, {0, 0, +1, -1, -1}}},
    {{0, 1, 0}, {{0, 0, -1, +1, -1}, {0, 1, -1, +1, +1}, {1, 1, +1, +1, +1}, {1, 0, +1, +1, -1}}},
    {{0, -1, 0}, {{1, 0, -1, -1, -1}, {0, 0, +1, -1, -1}, {0, 1, +1, -1, +1}, {1, 1, -1, -1, +1}}},
    {{1, 0, 0}, {{0, 0, +1, -1, -1}, {1, 0, +1, +1, -1}, {1, 1, +1, +1, +1}, {0, 1, +1, -1, +1}}},
    {{-1, 0, 0}, {{0, 0, -1, -1, -1}, {0, 1, -1, -1, +1}, {1, 1, -1, +1, +1}, {1, 0, -1, +1, -1}}},
};

// Map offset (column, row, level) of the neighbour each wall face tests.
constexpr int wall_neighbour[6][3] = {
    {0, 0, -1}, {0, 0, +1}, {0, -1, 0}, {0, +1, 0}, {-1, 0, 0}, {+1, 0, 0},
};

// The marker cube's faces C1..C6, those of the composed frame's cube.
constexpr face cube_faces[6] = {
    {{0, 0, 1}, {{0, 0, -1, -1, +1}, {1, 0, +1, -1, +1}, {1, 1, +1, +1, +1}, {0, 1, -1, +1, +1}}},
    {{0, 0, -1}, {{1, 0, -1, -1, -1}, {1, 1, -1, +1, -1}, {0, 1, +1, +1, -1}, {0, 0, +1, -1, -1}}},
    {{0, 1, 0}, {{0, 1, -1, +1, -1}, {0, 0, -1, +1, +1}, {1, 0, +1, +1, +1}, {1, 1, +1, +1, -1}}},
    {{0, -1, 0}, {{1, 1, -1, -1, -1}, {0, 1, +1, -1, -1}, {0, 0, +1, -1, +1}, {1, 0, -1, -1, +1}}},
    {{1, 0, 0}, {{1, 0, +1, -1, -1}, {1, 1, +1, +1, -1}, {0, 1, +1, +1, +1}, {0, 0, +1, -1, +1}}},
    {{-1, 0, 0}, {{0, 0, -1, -1, -1}, {1, 0, -1, -1, +1}, {1, 1, -1, +1, +1}, {0, 1, -1, +1, -1}}},
};

void emit_face(const face &f)
{
    glNormal3f(f.normal[0], f.normal[1], f.normal[2]);
    for (const face_vertex &v : f.vertex) {
        glTexCoord2f(v.s, v.t);
        glVertex3f(v.x, v.y, v.z);
    }
}

int cell_index(int x, int y, int level) { return level * layer_stride + y * map_size + x; }

// A position outside the map is not rock, and only the value 1 is.
bool is_rock(int x, int y, int level)
{
    if (x < 0 || x >= map_size || y < 0 || y >= map_size || level < 0 || level >= map_levels)
        return false;
    return dungeon_map[cell_index(x, y, level)] == 1;
}

void emit_wall_if_rock(int wall, bool cell_open, int x, int y, int level)
{
    const int *d = wall_neighbour[wall];
    if (cell_open && is_rock(x + d[0], y + d[1], level + d[2]))
        emit_face(wall_faces[wall]);
}

}  // namespace

void draw_cell_walls(int x, int y, int level)
{
    const bool cell_open = dungeon_map[cell_index(x, y, level)] == 0;

    glBindTexture(GL_TEXTURE_2D, texture_name[texture_choice]);
    glScalef(0.5f, 0.5f, 0.5f);
    glBegin(GL_QUADS);
    emit_wall_if_rock(0, cell_open, x, y, level);
    glEnd();

    // The face toward the level above always takes texture 2.
    glBindTexture(GL_TEXTURE_2D, texture_name[2]);
    glBegin(GL_QUADS);
    emit_wall_if_rock(1, cell_open, x, y, level);
    glEnd();

    glBindTexture(GL_TEXTURE_2D, texture_name[texture_choice]);
    glBegin(GL_QUADS);
    for (int wall = 2; wall < 6; ++wall)
        emit_wall_if_rock(wall, cell_open, x, y, level);
    glEnd();
}

void draw_flag_cube(int x, int y, int level)
{
    // Unflagged cells keep whatever texture is bound.
    if (flag_map[cell_index(x, y, level)] == 1)
        glBindTexture(GL_TEXTURE_2D, texture_name[3]);
    glScalef(0.2f, 0.2f, 0.2f);
    glRotatef(static_cast<float>(frame_count), 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    for (const face &f : cube_faces)
        emit_face(f);
    glEnd();
}
