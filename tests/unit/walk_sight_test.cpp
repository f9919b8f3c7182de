// The cells a walk frame hands to GL, on hand-carved corridors and rooms
// and on the carved dungeon: none behind the eye, none without a wall face
// turned toward it, none out of its sight or reach.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <tuple>

#include "support/rock_maps.h"
#include "walk/sight.h"
#include "walk/walk_view.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

namespace {

using cell_key = std::tuple<int, int, int>;

// Tests write straight into the global dungeon_map and flag_map, between the maps' making in SetUp
// and their freeing in TearDown. In dungeon_map a 0 is an open cell and a 1 is rock.
class sight : public ::testing::Test {
  protected:
    void SetUp() override { make_rock_maps(); }
    void TearDown() override { free_rock_maps(); }
    // Both ends of each range are included, so equal ends open a layer one cell thick. The ranges
    // must lie inside the map, as the cells are written without a check.
    static void carve(int x0, int x1, int y0, int y1, int l0, int l1)
    {
        for (int l = l0; l <= l1; ++l)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    dungeon_map[cell_index(x, y, l)] = 0;
    }
    // The corridor along the columns, one cell high and wide.
    static void corridor(int row) { carve(80, 120, row, row, 100, 100); }

    // The set drops the order in which cells were found, so a test compares only which cells came.
    // The globals keep this call's result until the next search, and some tests go on to read
    // sight_walls or the flag list from there.
    static std::set<cell_key> look(float x, float y, float level, float heading, float pitch = 0)
    {
        find_visible_cells(eye_from_pose({x, y, level, heading, pitch}), lens_for(view_width, view_height));
        std::set<cell_key> cells;
        for (int i = 0; i < sight_wall_count; ++i)
            cells.insert({sight_walls[i].x, sight_walls[i].y, sight_walls[i].level});
        return cells;
    }
    static std::set<cell_key> columns(int from, int to, int row, int level)
    {
        std::set<cell_key> cells;
        for (int x = from; x <= to; ++x)
            cells.insert({x, row, level});
        return cells;
    }
};

// The range check comes before the map is read, so a neighbour outside the map is simply not rock.
// A cell holding any value but 1 is not rock either.
bool rock(int x, int y, int level)
{
    return x >= 0 && x < map_size && y >= 0 && y < map_size && level >= 0 && level < map_levels &&
           dungeon_map[cell_index(x, y, level)] == 1;
}

float dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Each handed cell is open and has a face toward rock on the eye's side of
// its plane with some corner in front of the eye.
void expect_only_faces_toward_the_eye(const eye_frame &eye, const std::string &what)
{
    // Each row has one nonzero entry, which the choice of the axis below relies on.
    static const int offsets[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < sight_wall_count; ++i) {
        const sight_cell &c = sight_walls[i];
        const int at[3] = {c.x, c.y, c.level};
        // A failed ASSERT leaves this helper but not the test that called it, so a caller that
        // wants to stop must look at HasFailure itself.
        ASSERT_TRUE(cell_is_open(c.x, c.y, c.level)) << what;
        bool seen = false;
        for (const auto &d : offsets) {
            if (!rock(c.x + d[0], c.y + d[1], c.level + d[2]))
                continue;
            const int axis = d[0] ? 0 : d[1] ? 1 : 2;
            // Cells are centred on whole coordinates, so a face lies half a cell out: for x = 101
            // the faces are at 100.5 and 101.5.
            const float plane = static_cast<float>(at[axis]) + 0.5f * static_cast<float>(d[axis]);
            // Negative means the eye is on the open side of the face. With the eye at x = 100 and
            // the cell at 101, the +x face gives 1 * (100 - 101.5) = -1.5 and counts, while the -x
            // face gives -1 * (100 - 100.5) = 0.5 and is passed over. An eye exactly in the plane
            // gives 0 and is passed over too.
            if (!(d[axis] * (eye.position[axis] - plane) < 0))
                continue;
            // The two low bits of corner choose the side along the two other axes, so 0 to 3 go
            // through all four corners of the face.
            for (int corner = 0; corner < 4; ++corner) {
                float p[3] = {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.level)};
                p[axis] = plane;
                p[(axis + 1) % 3] += corner & 1 ? 0.5f : -0.5f;
                p[(axis + 2) % 3] += corner & 2 ? 0.5f : -0.5f;
                const float v[3] = {p[0] - eye.position[0], p[1] - eye.position[1], p[2] - eye.position[2]};
                // One corner in front is enough, since a face that reaches past the eye can still
                // show its front part.
                seen = seen || dot(v, eye.forward) > 0;
            }
        }
        EXPECT_TRUE(seen) << what << ": cell " << c.x << "," << c.y << "," << c.level
                          << " has no face toward the eye in front of it";
    }
}

TEST_F(sight, a_corridor_hands_the_cells_ahead_within_reach_and_none_behind)
{
    // The corridor runs 20 cells each way from the eye, well past the 12 that are in reach, so it
    // is the reach and not the corridor's end that sets the last cell.
    corridor(100);
    const struct {
        const char *what;
        float heading;
        int first, last;
    } cases[] = {
        // The eye's own cell shows nothing along a corridor: its walls lie
        // outside the view until half a cell ahead. 112 is 12 cells away,
        // 113 past view_radius.
        {"east", 0, 101, 112},
        {"west", 180, 88, 99},
        {"into the side wall", -90, 100, 100},
    };
    // Whole sets are compared, so a cell too many fails as surely as a missing one.
    for (const auto &c : cases)
        EXPECT_EQ(columns(c.first, c.last, 100, 100), look(100, 100, 100, c.heading)) << c.what;
}

TEST_F(sight, rock_between_corridors_hides_the_other_until_a_gap_opens)
{
    // Rows 100 and 102 leave row 101 between them as a rock wall one cell thick.
    corridor(100);
    corridor(102);
    auto in_other = [](const std::set<cell_key> &cells) {
        int n = 0;
        for (const cell_key &k : cells)
            n += std::get<1>(k) == 102;
        return n;
    };
    EXPECT_EQ(0, in_other(look(100, 100, 100, 0))) << "through rock";
    EXPECT_EQ(0, in_other(look(100, 100, 100, 30))) << "turned toward it, through rock";
    // A slot one cell deep: the eye sees through it into the other
    // corridor from 7 to 8.3 columns ahead per row.
    carve(104, 112, 101, 101, 100, 100);
    // The 7 is 3.5 columns to the slot's near edge at 103.5 over the half row to 100.5; the 8.3 is
    // 12.5 columns to its far edge at 112.5 over the 1.5 rows to 101.5. Such lines run about 7 to
    // 8 degrees off the corridor, so both headings have them in view.
    EXPECT_GT(in_other(look(100, 100, 100, 30)), 0) << "through the gap";
    EXPECT_GT(in_other(look(100, 100, 100, 0)), 0) << "through the gap, looking along";
    expect_only_faces_toward_the_eye(eye_from_pose({100, 100, 100, 30, 0}), "through the gap");
}

TEST_F(sight, a_room_hands_no_cell_without_a_wall_face_toward_the_eye)
{
    // The eye stands in the middle of a cube 11 cells wide. Its corner cells are 5 away on each
    // axis, about 8.7 in all, so no wall is lost to the reach.
    carve(95, 105, 95, 105, 95, 105);
    const struct {
        float heading, pitch;
    } views[] = {{0, 0}, {45, 30}, {200, -50}, {-90, 60}};
    for (const auto &v : views) {
        const std::string what = "heading " + std::to_string(v.heading) + " pitch " + std::to_string(v.pitch);
        const std::set<cell_key> cells = look(100, 100, 100, v.heading, v.pitch);
        EXPECT_GT(cells.size(), 20u) << what;
        for (const cell_key &k : cells) {
            const auto [x, y, l] = k;
            // A cell with no coordinate at 95 or 105 has six open neighbours, hence no wall face
            // to draw.
            EXPECT_TRUE(x == 95 || x == 105 || y == 95 || y == 105 || l == 95 || l == 105)
                << what << ": inner cell " << x << "," << y << "," << l;
        }
        expect_only_faces_toward_the_eye(eye_from_pose({100, 100, 100, v.heading, v.pitch}), what);
    }
}

TEST_F(sight, a_cell_neither_open_nor_rock_ends_the_sight)
{
    corridor(100);
    // With 2 the cell is not open, so it is not handed out itself, and the open cells behind it
    // must stay hidden as well.
    dungeon_map[cell_index(104, 100, 100)] = 2;
    EXPECT_EQ(columns(101, 103, 100, 100), look(100, 100, 100, 0));
}

TEST_F(sight, an_eye_in_rock_sees_nothing)
{
    corridor(100);
    flag_map[cell_index(101, 100, 100)] = 1;
    // Row 99 is rock beside the corridor, and heading 90 looks toward growing y, at the open cells
    // and near the flag. The empty lists therefore come from where the eye stands, not from where
    // it looks.
    look(100, 99, 100, 90);
    EXPECT_EQ(0, sight_wall_count);
    EXPECT_EQ(0, sight_flag_count);
}

TEST_F(sight, flagged_cells_ahead_are_listed_and_those_behind_are_not)
{
    corridor(100);
    flag_map[cell_index(105, 100, 100)] = 1;
    flag_map[cell_index(95, 100, 100)] = 1;
    flag_map[cell_index(100, 101, 100)] = 1;  // in rock beside the corridor
    look(100, 100, 100, 0);
    // An ASSERT, because the next line reads the first entry, which means nothing if the list is
    // empty.
    ASSERT_EQ(1, sight_flag_count);
    EXPECT_EQ(105, sight_flags[0].x);
}

TEST_F(sight, on_the_carved_dungeon_no_handed_cell_lies_behind_the_eye_or_turns_away)
{
    create_maps();
    unsigned state = 99;
    // A generator of its own with a fixed seed gives the same poses on each run, so a failing pose
    // number can be found again. The state wraps round as unsigned arithmetic may, and the result
    // lies in 0 to 32767, so the remainders below are never negative.
    auto draw = [&state]() {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    int poses = 0;
    while (poses < 300) {
        const int x = 20 + draw() % 160, y = 20 + draw() % 160, l = 20 + draw() % 160;
        // Poses in rock are drawn again and not counted, so the loop ends only if the dungeon has
        // open cells between 20 and 179 on each axis.
        if (!cell_is_open(x, y, l))
            continue;
        ++poses;
        // Values in braces are worked out from left to right, so the heading is drawn before the
        // pitch under any compiler. The pitch runs from -60 to 60.
        const view_pose pose = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(l),
                                static_cast<float>(draw() % 360), static_cast<float>(draw() % 121 - 60)};
        const eye_frame eye = eye_from_pose(pose);
        find_visible_cells(eye, lens_for(view_width, view_height));
        expect_only_faces_toward_the_eye(eye, "pose " + std::to_string(poses));
        // Stops at the first pose that fails, rather than adding the failures of up to 299 more.
        ASSERT_FALSE(HasFailure());
    }
}

}  // namespace
