// Cell walls and the flag cube, checked through OpenGL itself: feedback mode
// gives the transformed polygons with their texture coordinates, lights give
// their normals, and one-colour textures show which texture a face used.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "shell/frame_skeleton.h"
#include "uda/compose.h"
#include "support/gl_window.h"
#include "world/cell_render.h"
#include "shell/input_state.h"
#include "shell/render_window.h"
#include "uda/bindings.h"
#include "world/state.h"
#include "world/textures.h"
#include "world/voxel_map.h"

namespace {

// Checks draw_cell_walls and draw_flag_cube by running them against a real OpenGL context. The
// fixture opens a window, fills every texture slot with its own colour and allocates both maps; a
// test then marks cells and hands the draw call as a callable to a helper. feedback() returns the
// polygons, normals() runs feedback() twice under opposite lights, and colours_drawn() rasterises
// and reads the pixels back. The draws multiply onto the current modelview matrix and leave their
// scale there, so each helper loads the identity before it draws, and the matrix checks read what
// the last draw left.
constexpr int cells = 200 * 200 * 200;
constexpr int view_w = 320, view_h = 240;

// One colour per texture slot.
constexpr unsigned char slot_colour[5][3] = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255},
};

// The leading 9 of the 11 values that GL_3D_COLOR_TEXTURE writes for a vertex, in that order; the
// last two texture coordinates, r and q, are dropped.
struct vertex {
    float x, y, z;     // window coordinates
    float colour[4];
    float s, t;
};
using polygon = std::vector<vertex>;

struct corner {
    float s, t, x, y, z;
};
// Corners are in model units with a half-edge of 1, before the draw's own scale, and stand in the
// order in which the draw must send them.
struct expected_face {
    float normal[3];
    corner v[4];
};

// The wall faces, and for each the map offset of the rock it faces.
const expected_face walls[6] = {
    {{0, 0, 1}, {{0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 1, 1, 1, 1}, {0, 1, -1, 1, 1}}},
    {{0, 0, -1}, {{1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {0, 0, 1, -1, -1}}},
    {{0, 1, 0}, {{0, 0, -1, 1, -1}, {0, 1, -1, 1, 1}, {1, 1, 1, 1, 1}, {1, 0, 1, 1, -1}}},
    {{0, -1, 0}, {{1, 0, -1, -1, -1}, {0, 0, 1, -1, -1}, {0, 1, 1, -1, 1}, {1, 1, -1, -1, 1}}},
    {{1, 0, 0}, {{0, 0, 1, -1, -1}, {1, 0, 1, 1, -1}, {1, 1, 1, 1, 1}, {0, 1, 1, -1, 1}}},
    {{-1, 0, 0}, {{0, 0, -1, -1, -1}, {0, 1, -1, -1, 1}, {1, 1, -1, 1, 1}, {1, 0, -1, 1, -1}}},
};
// Offsets are in x, y, level order. Each row is the negated normal of the same row in walls, so
// the two tables must keep the same order.
const int wall_rock[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};

// Positions and normals equal those of walls. Only the texture coordinates differ, from the third
// face on, so the two tables cannot be merged.
const expected_face cube[6] = {
    {{0, 0, 1}, {{0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 1, 1, 1, 1}, {0, 1, -1, 1, 1}}},
    {{0, 0, -1}, {{1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {0, 0, 1, -1, -1}}},
    {{0, 1, 0}, {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}}},
    {{0, -1, 0}, {{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}}},
    {{1, 0, 0}, {{1, 0, 1, -1, -1}, {1, 1, 1, 1, -1}, {0, 1, 1, 1, 1}, {0, 0, 1, -1, 1}}},
    {{-1, 0, 0}, {{0, 0, -1, -1, -1}, {1, 0, -1, -1, 1}, {1, 1, -1, 1, 1}, {0, 1, -1, 1, -1}}},
};

// Level is the slowest index and x the fastest: (5, 6, 7) is 7 * 40000 + 6 * 200 + 5 = 281205. No
// range is checked, so callers keep each index within 0 to 199; x = 200 would land in the next
// row.
unsigned char &cell(unsigned char *map, int x, int y, int level) { return map[level * 40000 + y * 200 + x]; }

// Window coordinates of an eye-space point under the identity projection.
void to_window(const float p[3], float out[3])
{
    // Follows the viewport set in SetUp and the default depth range of 0 to 1. The point (0.5,
    // 0.5, 0.5) becomes (240, 180, 0.75).
    out[0] = (p[0] + 1) * view_w / 2;
    out[1] = (p[1] + 1) * view_h / 2;
    out[2] = (p[2] + 1) / 2;
}

// Runs the draw in feedback mode, where nothing reaches the frame buffer, and decodes the value
// stream into one polygon per face, in drawing order.
template <typename Draw>
std::vector<polygon> feedback(Draw draw)
{
    static float buffer[1 << 16];
    // The buffer has to be set before feedback mode is entered; OpenGL rejects the call once
    // inside it.
    glFeedbackBuffer(sizeof buffer / sizeof buffer[0], GL_3D_COLOR_TEXTURE, buffer);
    glRenderMode(GL_FEEDBACK);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    draw();
    // Leaving feedback mode returns the number of values written, or a negative number if the
    // buffer overflowed. The loop then does not run and the caller gets an empty list.
    const int n = glRenderMode(GL_RENDER);
    std::vector<polygon> out;
    bool pending_half = false;
    for (int i = 0; i < n;) {
        const int token = static_cast<int>(buffer[i++]);
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        const int count = static_cast<int>(buffer[i++]);
        polygon p;
        // The step is 11 values per vertex: x, y, z, four colour channels, then s, t, r, q.
        for (int k = 0; k < count; ++k, i += 11)
            p.push_back(vertex{buffer[i], buffer[i + 1], buffer[i + 2],
                               {buffer[i + 3], buffer[i + 4], buffer[i + 5], buffer[i + 6]},
                               buffer[i + 7], buffer[i + 8]});
        // Mesa hands a quad back as triangles (0, 1, 3) and (1, 2, 3).
        if (count == 3 && !out.empty() && out.back().size() == 3 && pending_half) {
            // The stored half holds corners 0, 1, 3 and p holds 1, 2, 3. Putting p[1], corner 2,
            // at index 2 restores the quad 0, 1, 2, 3.
            polygon &q = out.back();
            q.insert(q.begin() + 2, p[1]);
            pending_half = false;
            continue;
        }
        // A triangle opens a pair and the next one closes it above. A quad that arrives whole
        // leaves nothing pending.
        pending_half = count == 3;
        out.push_back(p);
    }
    return out;
}

// Lights along +axis (sign 1) or -axis (sign -1), one colour channel each:
// a vertex's colour is then the positive part of its normal along sign.
void light_axes(float sign)
{
    glEnable(GL_LIGHTING);
    // The draws scale the modelview matrix, which changes the length of transformed normals: a
    // scale of 0.5 doubles them. Without this the colours would not equal the normal's components.
    glEnable(GL_NORMALIZE);
    const float none[4] = {0, 0, 0, 1};
    // The default ambient light is not zero and would add a constant to the colours, so it is set
    // to black here and in the material.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
    const float white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMatrixMode(GL_MODELVIEW);
    // OpenGL transforms a light's position by the modelview matrix at the time it is set, so a
    // scale or turn left by an earlier draw must go first.
    glLoadIdentity();
    for (int axis = 0; axis < 3; ++axis) {
        const GLenum light = GL_LIGHT0 + axis;
        float colour[4] = {0, 0, 0, 1}, direction[4] = {0, 0, 0, 0};
        colour[axis] = 1;
        // The fourth component stays 0, which makes this a direction toward the light and not a
        // place.
        direction[axis] = sign;
        glLightfv(light, GL_AMBIENT, none);
        glLightfv(light, GL_DIFFUSE, colour);
        glLightfv(light, GL_SPECULAR, none);
        glLightfv(light, GL_POSITION, direction);
        glEnable(light);
    }
}

// Normal of each polygon, from its colour lit from both sides of each axis.
template <typename Draw>
std::vector<std::vector<float>> normals(Draw draw)
{
    // Colours cannot be negative, so each run gives only one side of the normal and the difference
    // gives both. For (0, 0, -1) blue is 0 in the first run and 1 in the second, hence -1.
    light_axes(1);
    const std::vector<polygon> plus = feedback(draw);
    light_axes(-1);
    const std::vector<polygon> minus = feedback(draw);
    glDisable(GL_LIGHTING);
    std::vector<std::vector<float>> out;
    // Stops at the shorter list, so a polygon missing from one run shows up in the size that the
    // callers assert.
    for (size_t i = 0; i < plus.size() && i < minus.size(); ++i)
        out.push_back({plus[i][0].colour[0] - minus[i][0].colour[0], plus[i][0].colour[1] - minus[i][0].colour[1],
                       plus[i][0].colour[2] - minus[i][0].colour[2]});
    return out;
}

// Compares corner by corner, so a different starting corner or winding fails too. A fatal failure
// here ends only this helper; the calling test goes on.
void expect_face(const polygon &got, const expected_face &want, float scale, const char *what)
{
    ASSERT_EQ(got.size(), 4u) << what;
    for (int k = 0; k < 4; ++k) {
        const float p[3] = {want.v[k].x * scale, want.v[k].y * scale, want.v[k].z * scale};
        float w[3];
        to_window(p, w);
        EXPECT_NEAR(got[k].x, w[0], 1e-3) << what << " vertex " << k;
        EXPECT_NEAR(got[k].y, w[1], 1e-3) << what << " vertex " << k;
        EXPECT_NEAR(got[k].z, w[2], 1e-3) << what << " vertex " << k;
        EXPECT_FLOAT_EQ(got[k].s, want.v[k].s) << what << " vertex " << k;
        EXPECT_FLOAT_EQ(got[k].t, want.v[k].t) << what << " vertex " << k;
    }
}

void expect_normal(const std::vector<float> &got, const float want[3], const char *what)
{
    ASSERT_EQ(got.size(), 3u) << what;
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(got[a], want[a], 1e-3) << what << " axis " << a;
}

// The colours that one draw leaves on a black back buffer, seen at an angle
// that shows every face of the cube.
template <typename Draw>
std::set<int> colours_drawn(Draw draw)
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Face on, the four side faces would be seen edge on and leave no pixels. The larger shape
    // reaches 0.5 * sqrt(3) = 0.87 from the centre, so no turn pushes it out of the view.
    glRotatef(30, 1, 0, 0);
    glRotatef(30, 0, 1, 0);
    draw();
    glFinish();
    static unsigned char pixels[view_w * view_h * 3];
    // Rows without padding keep the index 3 * i right for any width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, view_w, view_h, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    std::set<int> seen;
    for (int i = 0; i < view_w * view_h; ++i) {
        const int rgb = pixels[3 * i] << 16 | pixels[3 * i + 1] << 8 | pixels[3 * i + 2];
        // Black is the cleared background and is left out, so no slot colour may be black.
        if (rgb)
            seen.insert(rgb);
    }
    return seen;
}

// Packs red highest, as colours_drawn does, so the results compare directly; slot 4 gives
// 0x00ffff.
int slot_rgb(int slot) { return slot_colour[slot][0] << 16 | slot_colour[slot][1] << 8 | slot_colour[slot][2]; }

GLint bound_texture()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

void expect_uniform_scale_left(float scale)
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i) {
        // The diagonal of a 4 x 4 matrix sits at 0, 5, 10 and 15, the multiples of 5. A uniform
        // scale leaves element 15 at 1.
        const float want = i == 15 ? 1.0f : (i % 5 == 0 ? scale : 0.0f);
        EXPECT_NEAR(m[i], want, 1e-6) << "matrix element " << i;
    }
}

class cell_render : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(open_gl_window(view_w, view_h)) << gl_window_error();
        // Our own one-colour textures in every slot.
        glGenTextures(5, texture_name);
        for (int slot = 0; slot < 5; ++slot) {
            glBindTexture(GL_TEXTURE_2D, texture_name[slot]);
            // The default minifying filter needs mipmaps. With only level 0 loaded the texture
            // would be incomplete and the faces would be drawn untextured.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, slot_colour[slot]);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glEnable(GL_TEXTURE_2D);
        // The texel replaces the vertex colour, so the pixels read back are exactly the slot
        // colours. Feedback still reports the lit vertex colour, which normals() needs.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        // Culling also applies in feedback mode, so faces turned away would be missing from the
        // list.
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glViewport(0, 0, view_w, view_h);
        glMatrixMode(GL_PROJECTION);
        // With an identity projection, eye space is clip space, as to_window assumes.
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);

        // Texture 4 for the cube, so that texture 2 stands apart.
        texture_choice = 4;
        // New maps for each test keep marks from carrying over. The first test sets only the rock
        // and relies on its own cell starting at 0.
        dungeon_map = new_map();
        flag_map = new_map();
    }
    void TearDown() override
    {
        free_maps();
        close_gl_window();
    }

    // Open cell at (x, y, level) with rock at the given walls' neighbours.
    void walls_around(int x, int y, int level, std::initializer_list<int> rock_walls)
    {
        // Wall index 1 at (5, 6, 7) marks (5, 6, 8). Earlier marks stay, and the neighbours named
        // must lie inside the map.
        for (int w : rock_walls)
            cell(dungeon_map, x + wall_rock[w][0], y + wall_rock[w][1], level + wall_rock[w][2]) = 1;
    }
};

TEST_F(cell_render, open_cell_walled_on_all_sides_draws_six_faces_in_order)
{
    walls_around(5, 6, 7, {0, 1, 2, 3, 4, 5});
    const auto draw = [] { draw_cell_walls(5, 6, 7); };
    const std::vector<polygon> faces = feedback(draw);
    ASSERT_EQ(faces.size(), 6u);
    const std::vector<std::vector<float>> n = normals(draw);
    ASSERT_EQ(n.size(), 6u);
    const char *names[6] = {"wall 1", "wall 2", "wall 3", "wall 4", "wall 5", "wall 6"};
    for (int w = 0; w < 6; ++w) {
        expect_face(faces[w], walls[w], 0.5f, names[w]);
        expect_normal(n[w], walls[w].normal, names[w]);
    }
    expect_uniform_scale_left(0.5f);
    // The second face uses texture 2 in between, so this also shows that the cube's texture is
    // bound again for the faces after it.
    EXPECT_EQ(bound_texture(), static_cast<GLint>(texture_name[4]));
}

TEST_F(cell_render, each_wall_faces_its_own_neighbour_with_its_texture)
{
    // The face toward the level above takes texture 2, the others the cube's.
    const int texture_slot[6] = {4, 2, 4, 4, 4, 4};
    for (int w = 0; w < 6; ++w) {
        // Removes the rock of the previous wall, which would otherwise add a second face.
        memset(dungeon_map, 0, cells);
        walls_around(5, 6, 7, {w});
        const auto draw = [] { draw_cell_walls(5, 6, 7); };
        const std::vector<polygon> faces = feedback(draw);
        ASSERT_EQ(faces.size(), 1u) << "wall " << w + 1;
        expect_face(faces[0], walls[w], 0.5f, "the one face");
        // The set must hold this one colour and no other; a face that drew nothing gives an empty
        // set and fails as well.
        EXPECT_EQ(colours_drawn(draw), std::set<int>{slot_rgb(texture_slot[w])}) << "wall " << w + 1;
    }
}

TEST_F(cell_render, cells_that_draw_no_face)
{
    struct row {
        const char *what;
        unsigned char cell_value, neighbour_value;
    };
    // Only a cell of exactly 0 beside a neighbour of exactly 1 gives a face; these rows break one
    // side of that rule or both.
    const row rows[] = {
        {"rock cell among rock", 1, 1},
        {"open cell among open cells", 0, 0},
        {"open cell among neighbours holding 2", 0, 2},
        {"cell holding 2 among rock", 2, 1},
        {"cell holding 255 among rock", 255, 1},
    };
    for (const row &r : rows) {
        memset(dungeon_map, r.neighbour_value, cells);
        cell(dungeon_map, 5, 6, 7) = r.cell_value;
        // Starts from a different slot, so texture 4 afterwards can only come from the draw
        // itself.
        glBindTexture(GL_TEXTURE_2D, texture_name[0]);
        EXPECT_TRUE(feedback([] { draw_cell_walls(5, 6, 7); }).empty()) << r.what;
        // The binds and the scale happen whatever the cell holds.
        expect_uniform_scale_left(0.5f);
        EXPECT_EQ(bound_texture(), static_cast<GLint>(texture_name[4])) << r.what;
    }
}

TEST_F(cell_render, neighbours_outside_the_map_are_not_rock)
{
    struct row {
        int x, y, level;
        std::vector<int> faces;  // the walls whose rock lies inside the map
    };
    // At (0, 0, 0) walls 0, 2 and 4 would look at index -1, which leaves 1, 3 and 5. At (0, 120,
    // 199) wall 1 would need level 200 and wall 4 x = -1.
    const row rows[] = {
        {0, 0, 0, {1, 3, 5}},
        {199, 199, 199, {0, 2, 4}},
        {0, 120, 199, {0, 2, 3, 5}},
    };
    for (const row &r : rows) {
        // With rock everywhere, an unchecked index shows up as an extra face: x = -1 at (0, 120,
        // 199) would read (199, 119, 199), which is rock.
        memset(dungeon_map, 1, cells);
        cell(dungeon_map, r.x, r.y, r.level) = 0;
        const int x = r.x, y = r.y, level = r.level;
        const std::vector<polygon> faces = feedback([&] { draw_cell_walls(x, y, level); });
        ASSERT_EQ(faces.size(), r.faces.size()) << x << "," << y << "," << level;
        for (size_t i = 0; i < faces.size(); ++i)
            expect_face(faces[i], walls[r.faces[i]], 0.5f, "edge cell face");
    }
}

TEST_F(cell_render, flag_cube_turns_with_the_frame_count_and_shows_the_flag)
{
    // The count is the angle in degrees. It has to stay at 90 through every draw below, since the
    // normals are checked against the same rotation.
    frame_count = 90;
    cell(flag_map, 3, 4, 5) = 1;
    const std::vector<polygon> faces = feedback([] { draw_flag_cube(3, 4, 5); });
    ASSERT_EQ(faces.size(), 6u);

    // 90 degrees about (1, 1, 1): x -> y -> z -> x, scaled by 0.2.
    const float c = std::cos(static_cast<float>(M_PI / 2)), s = std::sin(static_cast<float>(M_PI / 2));
    const float k = 1 / std::sqrt(3.0f);
    // Rotation matrix about the unit axis (k, k, k).
    float r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = (i == j ? c : 0) + (1 - c) * k * k;
    // Adds the sine terms of the axis-angle formula, which are antisymmetric. At 90 degrees the x
    // axis goes to about (0.333, 0.911, -0.244), the first column.
    r[0][1] -= s * k, r[0][2] += s * k, r[1][0] += s * k, r[1][2] -= s * k, r[2][0] -= s * k, r[2][1] += s * k;
    for (int f = 0; f < 6; ++f) {
        ASSERT_EQ(faces[f].size(), 4u);
        for (int v = 0; v < 4; ++v) {
            const float p[3] = {cube[f].v[v].x, cube[f].v[v].y, cube[f].v[v].z};
            float q[3], w[3];
            for (int i = 0; i < 3; ++i)
                q[i] = 0.2f * (r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2]);
            to_window(q, w);
            EXPECT_NEAR(faces[f][v].x, w[0], 1e-3) << "C" << f + 1 << " vertex " << v;
            EXPECT_NEAR(faces[f][v].y, w[1], 1e-3) << "C" << f + 1 << " vertex " << v;
            EXPECT_NEAR(faces[f][v].z, w[2], 1e-3) << "C" << f + 1 << " vertex " << v;
            EXPECT_FLOAT_EQ(faces[f][v].s, cube[f].v[v].s) << "C" << f + 1 << " vertex " << v;
            EXPECT_FLOAT_EQ(faces[f][v].t, cube[f].v[v].t) << "C" << f + 1 << " vertex " << v;
        }
    }

    // The scale and the turn stay on the matrix.
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // OpenGL stores a matrix column by column. Swapping the two indices would compare against the
    // opposite turn.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(m[col * 4 + row], 0.2f * r[row][col], 1e-5) << row << "," << col;

    // The normals turn with the cube.
    const std::vector<std::vector<float>> n = normals([] { draw_flag_cube(3, 4, 5); });
    ASSERT_EQ(n.size(), 6u);
    for (int f = 0; f < 6; ++f) {
        float want[3];
        // The scale of 0.2 is left out because the lit normals are brought back to unit length.
        for (int i = 0; i < 3; ++i)
            want[i] = r[i][0] * cube[f].normal[0] + r[i][1] * cube[f].normal[1] + r[i][2] * cube[f].normal[2];
        expect_normal(n[f], want, "flag cube face");
    }

    // Flagged: texture 3. Not flagged: whatever was bound before.
    glBindTexture(GL_TEXTURE_2D, texture_name[0]);
    EXPECT_EQ(colours_drawn([] { draw_flag_cube(3, 4, 5); }), std::set<int>{slot_rgb(3)});
    // Bound again because the flagged draw just before may leave texture 3 in place.
    glBindTexture(GL_TEXTURE_2D, texture_name[0]);
    EXPECT_EQ(colours_drawn([] { draw_flag_cube(3, 4, 6); }), std::set<int>{slot_rgb(0)});
    // A flag byte other than 1 is no flag.
    cell(flag_map, 3, 4, 7) = 2;
    // Slot 1 here, not slot 0, so a colour left from the check above cannot pass for this one.
    glBindTexture(GL_TEXTURE_2D, texture_name[1]);
    EXPECT_EQ(colours_drawn([] { draw_flag_cube(3, 4, 7); }), std::set<int>{slot_rgb(1)});
}

}  // namespace
