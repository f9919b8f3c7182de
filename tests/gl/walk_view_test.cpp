// The cells a walk frame hands to GL, against GL itself: every open cell
// within the view's reach is drawn in a colour of its own, and each one
// whose colour shows must be among the cells that sight chose. Poses from a
// walk through the carved dungeon, halfway through steps, and looking
// around.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "support/gl_window.h"
#include "walk/sight.h"
#include "walk/walk_view.h"
#include "walk/walker.h"
#include "world/cell_render.h"
#include "world/voxel_map.h"

namespace {

bool rock(int x, int y, int level)
{
    return x >= 0 && x < map_size && y >= 0 && y < map_size && level >= 0 && level < map_levels &&
           dungeon_map[cell_index(x, y, level)] == 1;
}

// Every open cell within view_radius of the eye that borders rock.
std::vector<sight_cell> every_cell_in_reach(const eye_frame &eye)
{
    std::vector<sight_cell> cells;
    const int r = static_cast<int>(view_radius) + 1;
    const int cx = static_cast<int>(std::lround(eye.position[0])), cy = static_cast<int>(std::lround(eye.position[1])),
              cl = static_cast<int>(std::lround(eye.position[2]));
    for (int l = cl - r; l <= cl + r; ++l)
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                const float dx = x - eye.position[0], dy = y - eye.position[1], dl = l - eye.position[2];
                if (dx * dx + dy * dy + dl * dl > view_radius * view_radius || !cell_is_open(x, y, l))
                    continue;
                if (rock(x - 1, y, l) || rock(x + 1, y, l) || rock(x, y - 1, l) || rock(x, y + 1, l) ||
                    rock(x, y, l - 1) || rock(x, y, l + 1))
                    cells.push_back({x, y, l});
            }
    return cells;
}

void start_id_picture()
{
    glViewport(view_left, view_bottom, view_width, view_height);
    glMatrixMode(GL_PROJECTION);
    load_view_projection();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DITHER);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void id_colour(size_t index)
{
    const size_t id = index + 1;
    glColor3ub(static_cast<GLubyte>(id & 0xFF), static_cast<GLubyte>(id >> 8 & 0xFF), static_cast<GLubyte>(id >> 16 & 0xFF));
}

// The view's pixels as ids: 0 where nothing was drawn, else list index + 1.
std::vector<size_t> read_id_picture()
{
    std::vector<unsigned char> rgb(view_width * view_height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(view_left, view_bottom, view_width, view_height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::vector<size_t> ids(view_width * view_height);
    for (int p = 0; p < view_width * view_height; ++p)
        ids[p] = rgb[3 * p] | rgb[3 * p + 1] << 8 | rgb[3 * p + 2] << 16;
    return ids;
}

// The truth to hold sight to: each cell's faces toward rock that turn
// toward the eye, drawn as plain quads. The cell renderer draws every face
// whichever way it turns, and a face seen from behind can show a pixel
// along an edge it shares with the wall in front of it, where the depths
// are equal.
std::vector<size_t> faces_toward_eye(const eye_frame &eye, const std::vector<sight_cell> &cells)
{
    start_id_picture();
    static const int offsets[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (size_t i = 0; i < cells.size(); ++i) {
        const sight_cell &c = cells[i];
        id_colour(i);
        load_cell_matrix(eye, c.x, c.y, c.level);
        glScalef(0.5f, 0.5f, 0.5f);
        glBegin(GL_QUADS);
        for (const auto &d : offsets) {
            if (!rock(c.x + d[0], c.y + d[1], c.level + d[2]))
                continue;
            const int axis = d[0] ? 0 : d[1] ? 1 : 2, sign = d[axis];
            const float plane = static_cast<float>((&c.x)[axis]) + 0.5f * static_cast<float>(sign);
            if (!(sign * (eye.position[axis] - plane) < 0))
                continue;
            // The cell is mirrored through its centre: the face toward +1
            // on a map axis lies at -1 on the cube's.
            const int b = (axis + 1) % 3, e = (axis + 2) % 3;
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto &k : corners) {
                float v[3];
                v[axis] = static_cast<float>(-sign);
                v[b] = k[0];
                v[e] = k[1];
                glVertex3fv(v);
            }
        }
        glEnd();
    }
    return read_id_picture();
}

// The same cells through the cell renderer.
std::vector<size_t> cell_walls(const eye_frame &eye, const std::vector<sight_cell> &cells)
{
    start_id_picture();
    for (size_t i = 0; i < cells.size(); ++i) {
        id_colour(i);
        load_cell_matrix(eye, cells[i].x, cells[i].y, cells[i].level);
        draw_cell_walls(cells[i].x, cells[i].y, cells[i].level);
    }
    return read_id_picture();
}

std::string describe(const view_pose &p)
{
    char text[160];
    snprintf(text, sizeof text, "eye %.2f,%.2f,%.2f heading %.0f pitch %.0f", p.x, p.y, p.level, p.heading_degrees,
             p.pitch_degrees);
    return text;
}

// Poses along a walk from the start cell, with its own generator: at each
// stop the pose at rest, and some halfway through the next step or turned
// to look around.
std::vector<view_pose> walk_poses()
{
    std::vector<view_pose> poses;
    place_walker_at_start();
    unsigned state = 7;
    auto draw = [&state]() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    for (int i = 0; i < 40; ++i) {
        settle_walker();
        const view_pose rest = walker_pose(0);
        poses.push_back(rest);
        const unsigned r = draw();
        if (r % 3 == 0) {
            view_pose look = rest;
            look.heading_degrees += static_cast<float>(static_cast<int>(draw() % 161) - 80);
            look.pitch_degrees = static_cast<float>(static_cast<int>(draw() % 101) - 50);
            poses.push_back(look);
        }
        const double t = 1000.0 * i;
        const move_outcome moved = r % 7 == 0 ? climb_walker(r % 2 ? 1 : -1, t) : step_walker(1, t);
        if (moved == move_done)
            poses.push_back(walker_pose(t + 75));  // halfway, eased
        else
            turn_walker(r % 2 ? 1 : -1, t);
    }
    return poses;
}

class walk_view : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(open_gl_window(320, 240)) << gl_window_error();
        create_maps();
    }
    void TearDown() override { close_gl_window(); }
};

TEST_F(walk_view, every_cell_that_shows_is_handed)
{
    const std::vector<view_pose> poses = walk_poses();
    ASSERT_GT(poses.size(), 40u);
    size_t shown_total = 0;
    for (const view_pose &pose : poses) {
        const eye_frame eye = eye_from_pose(pose);
        find_visible_cells(eye, lens_for(view_width, view_height));
        std::set<int> handed;
        for (int i = 0; i < sight_wall_count; ++i)
            handed.insert(cell_index(sight_walls[i].x, sight_walls[i].y, sight_walls[i].level));

        const std::vector<sight_cell> reach = every_cell_in_reach(eye);
        const std::vector<size_t> truth = faces_toward_eye(eye, reach);
        std::set<size_t> shown(truth.begin(), truth.end());
        shown.erase(0);
        shown_total += shown.size();
        for (size_t id : shown) {
            const sight_cell &c = reach[id - 1];
            EXPECT_TRUE(handed.count(cell_index(c.x, c.y, c.level)))
                << describe(pose) << ": cell " << c.x << "," << c.y << "," << c.level << " shows but is not handed";
        }

        // The cell renderer puts the faces where the quads are: the pictures
        // differ at most along edges.
        const std::vector<size_t> walls = cell_walls(eye, reach);
        size_t differ = 0;
        for (size_t p = 0; p < truth.size(); ++p)
            differ += truth[p] != walls[p];
        EXPECT_LT(differ, truth.size() / 100) << describe(pose) << ": the cell renderer's faces lie elsewhere";
        drain_gl_window_messages();
    }
    EXPECT_GT(shown_total, poses.size() * 5) << "the poses must look at something";
}

}  // namespace
