#include "world/cell_render.h"

#include "platform/platform.h"
#include "world/cube.h"
#include "world/state.h"
#include "world/textures.h"
#include "world/voxel_map.h"

int frame_count;

void count_composed_frame()
{
    frame_count = frame_count + 1;
}

namespace {

// A cell's wall faces on the unit cube, in the order they are drawn. Each
// lies on the side opposite in sign to the neighbour it tests: the face at
// +1 on an axis is seen from the neighbour at -1 along it.
constexpr cube_face wall_faces[6] = {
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

void emit_wall_if_rock(int wall, bool cell_open, int x, int y, int level)
{
    const int *d = wall_neighbour[wall];
    if (cell_open && cell_is_rock(x + d[0], y + d[1], level + d[2]))
        emit_face(wall_faces[wall], 1.0f);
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
    draw_cube(1.0f);
}
