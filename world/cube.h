#pragma once
// The textured cube that both the composed frame and a cell's flag marker
// show: six quads, each one normal then four texture coordinates and
// vertices.

struct face_vertex {
    float s, t;     // texture coordinate
    float x, y, z;  // vertex on the cube of half-edge 1
};

struct cube_face {
    float normal[3];
    face_vertex vertex[4];
};

// front, back, top, bottom, right, left
extern const cube_face cube_faces[6];

// One face's normal and vertices, scaled to the given half-edge; to be
// called between glBegin(GL_QUADS) and glEnd().
void emit_face(const cube_face &face, float half_edge);

// One quad group of the six faces at the given half-edge.
void draw_cube(float half_edge);
