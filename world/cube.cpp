/*
 * Draws a textured cube centred on the origin, in immediate mode, by walking one constant table of
 * faces.
 */
#include "world/cube.h"

#include "platform/platform.h"

// Each face's corners run counter-clockwise seen from outside, in step with its normal; reversing
// them would flip the face under back-face culling.
const cube_face cube_faces[6] = {
    {{0, 0, 1}, {{0, 0, -1, -1, +1}, {1, 0, +1, -1, +1}, {1, 1, +1, +1, +1}, {0, 1, -1, +1, +1}}},
    {{0, 0, -1}, {{1, 0, -1, -1, -1}, {1, 1, -1, +1, -1}, {0, 1, +1, +1, -1}, {0, 0, +1, -1, -1}}},
    {{0, 1, 0}, {{0, 1, -1, +1, -1}, {0, 0, -1, +1, +1}, {1, 0, +1, +1, +1}, {1, 1, +1, +1, -1}}},
    {{0, -1, 0}, {{1, 1, -1, -1, -1}, {0, 1, +1, -1, -1}, {0, 0, +1, -1, +1}, {1, 0, -1, -1, +1}}},
    {{1, 0, 0}, {{1, 0, +1, -1, -1}, {1, 1, +1, +1, -1}, {0, 1, +1, +1, +1}, {0, 0, +1, -1, +1}}},
    {{-1, 0, 0}, {{0, 0, -1, -1, -1}, {1, 0, -1, -1, +1}, {1, 1, -1, +1, +1}, {0, 1, -1, +1, -1}}},
};

// Every coordinate is -1 or +1, so the scaled vertex is exactly +-half_edge.
void emit_face(const cube_face &face, float half_edge)
{
    glNormal3f(face.normal[0], face.normal[1], face.normal[2]);
    for (const face_vertex &v : face.vertex) {
        // glVertex3f captures the current normal and texture coordinate, so both are set before
        // it.
        glTexCoord2f(v.s, v.t);
        glVertex3f(v.x * half_edge, v.y * half_edge, v.z * half_edge);
    }
}

void draw_cube(float half_edge)
{
    // One group holds 24 vertices, every four making a quad.
    glBegin(GL_QUADS);
    for (const cube_face &face : cube_faces)
        emit_face(face, half_edge);
    glEnd();
}
