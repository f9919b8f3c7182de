// The walk view's pictures the right way round: one wall, floor or ceiling
// face at a time, and the flag cube from each side, drawn with a 2 x 2
// texture whose four texels differ (as the walls' textures and the flag's),
// so that the corner each texel lands in shows a mirrored or turned
// picture. And the flag cube of the eye's own cell is left out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/gl_window.h"
#include "walk/flag_look.h"
#include "walk/sight.h"
#include "walk/walk_view.h"
#include "world/state.h"
#include "world/textures.h"
#include "world/voxel_map.h"

namespace {

// Texels in GL's order: (s 0, t 0), (s 1, t 0), (s 0, t 1), (s 1, t 1).
enum texel { t00, t10, t01, t11, fog_or_none };
const unsigned char texels[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
const char *const texel_names[5] = {"s0t0 red", "s1t0 green", "s0t1 blue", "s1t1 white", "nothing"};

const int cx = 100, cy = 100, cl = 100;  // the cell looked at

class walk_faces : public ::testing::Test {
  protected:
    GLuint texture = 0;
    void SetUp() override
    {
        ASSERT_TRUE(open_gl_window(320, 240)) << gl_window_error();
        if (!dungeon_map)
            create_maps();
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
        for (unsigned &name : texture_name)
            name = texture;
        // The flag cube's own texture, made in this context, takes the same
        // four texels.
        ASSERT_TRUE(bind_flag_texture());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        frame_count = 0;  // the flag cube unturned
    }
    void TearDown() override
    {
        glDeleteTextures(1, &texture);
        close_gl_window();
    }

    // Open cells around the one looked at, far enough for any eye here.
    static void clear_around()
    {
        for (int l = cl - 3; l <= cl + 3; ++l)
            for (int y = cy - 3; y <= cy + 3; ++y)
                for (int x = cx - 3; x <= cx + 3; ++x) {
                    dungeon_map[cell_index(x, y, l)] = 0;
                    flag_map[cell_index(x, y, l)] = 0;
                }
    }

    static void draw(const eye_frame &eye)
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_walk_view(eye);
    }

    // The texel at a view pixel (from the view's bottom-left), by the
    // channels the fog left bright.
    static texel texel_at(int x, int y)
    {
        unsigned char p[3];
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(view_left + x, view_bottom + y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
        const bool r = p[0] > 120, g = p[1] > 120, b = p[2] > 120;
        if (r && g && b)
            return t11;
        if (r && !g && !b)
            return t00;
        if (!r && g && !b)
            return t10;
        if (!r && !g && b)
            return t01;
        return fog_or_none;
    }
};

eye_frame eye_at(float x, float y, float level, float heading, float pitch)
{
    return eye_from_pose({x, y, level, heading, pitch});
}

// Each face seen from two cells back inside the open space, square on:
// bottom-left, bottom-right, top-right and top-left of the picture must be
// texels (0,0), (1,0), (1,1), (0,1): upright and not mirrored. The floor is
// seen as by a walker facing north who looks down, the ceiling as by one
// facing north who looks up.
TEST_F(walk_faces, every_face_reads_upright_and_the_right_way_round)
{
    const struct {
        const char *face;
        int rock[3];         // the neighbour made rock
        float eye_back[3];   // the eye's offset from the cell's centre
        float heading, pitch;
    } rows[] = {
        {"north wall", {0, -1, 0}, {0, 2, 0}, -90, 0},
        {"east wall", {1, 0, 0}, {-2, 0, 0}, 0, 0},
        {"south wall", {0, 1, 0}, {0, -2, 0}, 90, 0},
        {"west wall", {-1, 0, 0}, {2, 0, 0}, 180, 0},
        {"floor", {0, 0, -1}, {0, 0, 2}, -90, -90},
        {"ceiling", {0, 0, 1}, {0, 0, -2}, -90, 90},
    };
    for (const auto &row : rows) {
        clear_around();
        dungeon_map[cell_index(cx + row.rock[0], cy + row.rock[1], cl + row.rock[2])] = 1;
        sight_walls[0] = {cx, cy, cl};
        sight_wall_count = 1;
        sight_flag_count = 0;
        draw(eye_at(cx + row.eye_back[0], cy + row.eye_back[1], cl + row.eye_back[2], row.heading, row.pitch));
        // The face, 2.5 cells off, spans about 85 pixels around the middle.
        const int mx = view_width / 2, my = view_height / 2, d = 20;
        const texel got[4] = {texel_at(mx - d, my - d), texel_at(mx + d, my - d), texel_at(mx + d, my + d),
                              texel_at(mx - d, my + d)};
        const texel want[4] = {t00, t10, t11, t01};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(want[k], got[k]) << row.face << ": corner " << k << " (BL, BR, TR, TL) shows "
                                       << texel_names[got[k]] << ", not " << texel_names[want[k]];
    }
}

// The flag cube seen square on from each of the six sides: the face toward
// the eye may be turned but not mirrored, so going round the picture's
// corners the texels follow (0,0), (1,0), (1,1), (0,1) in some rotation.
TEST_F(walk_faces, the_flag_cube_reads_the_right_way_round_from_every_side)
{
    const struct {
        const char *side;
        float eye_back[3];
        float heading, pitch;
    } rows[] = {
        {"from the south", {0, 1.5f, 0}, -90, 0}, {"from the west", {-1.5f, 0, 0}, 0, 0},
        {"from the north", {0, -1.5f, 0}, 90, 0}, {"from the east", {1.5f, 0, 0}, 180, 0},
        {"from above", {0, 0, 1.5f}, -90, -90},   {"from below", {0, 0, -1.5f}, -90, 90},
    };
    clear_around();
    flag_map[cell_index(cx, cy, cl)] = 1;
    sight_wall_count = 0;
    sight_flags[0] = {cx, cy, cl};
    sight_flag_count = 1;
    for (const auto &row : rows) {
        draw(eye_at(cx + row.eye_back[0], cy + row.eye_back[1], cl + row.eye_back[2], row.heading, row.pitch));
        // Half the cube's half-edge off the middle, 1.3 cells away.
        const int mx = view_width / 2, my = view_height / 2, d = 16;
        const texel got[4] = {texel_at(mx - d, my - d), texel_at(mx + d, my - d), texel_at(mx + d, my + d),
                              texel_at(mx - d, my + d)};
        const texel order[4] = {t00, t10, t11, t01};
        int start = 0;
        while (start < 4 && order[start] != got[0])
            ++start;
        ASSERT_LT(start, 4) << row.side << ": the cube does not show at the bottom-left corner";
        std::string seen;
        bool round = true;
        for (int k = 0; k < 4; ++k) {
            seen += std::string(texel_names[got[k]]) + (k < 3 ? ", " : "");
            round = round && got[k] == order[(start + k) % 4];
        }
        EXPECT_TRUE(round) << row.side << ": BL, BR, TR, TL show " << seen;
    }
}

// A flag cube is drawn a cell away, but not in the eye's own cell, nor
// while a step carries the eye through it.
TEST_F(walk_faces, the_flag_of_the_eyes_own_cell_is_left_out)
{
    const struct {
        const char *where;
        float back;  // the eye's distance south of the flagged cell, facing north
        bool drawn;
    } rows[] = {
        {"in the cell", 0, false},
        {"a third of a step in", 0.3f, false},
        {"a third of a step past", -0.3f, false},
        {"in the cell behind", 1, true},
    };
    clear_around();
    flag_map[cell_index(cx, cy, cl)] = 1;
    sight_wall_count = 0;
    sight_flags[0] = {cx, cy, cl};
    sight_flag_count = 1;
    for (const auto &row : rows) {
        draw(eye_at(cx, cy + row.back, cl, -90, 0));
        int shown = 0;
        for (int y = 0; y < view_height; y += 4)
            for (int x = 0; x < view_width; x += 4)
                shown += texel_at(x, y) != fog_or_none;
        EXPECT_EQ(row.drawn, shown > 0) << row.where << ": " << shown << " sampled pixels of the cube";
    }
}

}  // namespace
