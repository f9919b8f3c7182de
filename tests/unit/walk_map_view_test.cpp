// The full map's view of a level: how much of it each zoom shows, moved by
// cells, by a drag, by a zoom at a point and by centring, always within the
// level's edges; the cell under a frame point; boxes of cells.
#include <gtest/gtest.h>

#include <string>

#include "walk/map_view.h"
#include "world/voxel_map.h"

namespace {

// Renders a view as cell size, column and row, in the order of its braces, so a test compares
// whole views as one string and a failure shows all three numbers.
std::string text(const map_view &v)
{
    return std::to_string(v.cell_px) + " px at " + std::to_string(v.column) + "," + std::to_string(v.row);
}

// Columns and rows both count from 0, so this is the level's east column as well as its south row.
constexpr int last = map_size - 1;

TEST(map_view, each_zoom_shows_whole_cells_of_the_area_and_at_one_pixel_the_levels_width)
{
    // The area is 320 pixels wide and map_area_height, 177, high. Part cells are dropped: 177 / 4
    // gives 44 rows with one pixel row left over. At 1 px the level's 200 columns are fewer than
    // the 320 pixels, so the count is map_size.
    const struct {
        int cell_px, columns, rows;
    } rows[] = {{1, map_size, map_area_height}, {2, 160, 88}, {4, 80, 44}};
    for (const auto &r : rows) {
        EXPECT_EQ(r.columns, map_view_columns(r.cell_px)) << r.cell_px;
        EXPECT_EQ(r.rows, map_view_rows(r.cell_px)) << r.cell_px;
    }
    // The steps are 1, 2 and 4, and a move past either end stays there. A size off the steps
    // counts as the nearest step below it, 3 as 2 and 9 as 4; 0 lies under them all and counts as
    // 1, so +1 takes it to 2.
    const struct {
        int from, by, want;
    } zooms[] = {{1, +1, 2}, {2, +1, 4}, {4, +1, 4}, {4, -1, 2}, {1, -1, 1}, {3, 0, 2}, {0, +1, 2}, {9, 0, 4}};
    for (const auto &z : zooms)
        EXPECT_EQ(z.want, map_next_zoom(z.from, z.by)) << z.from << " by " << z.by;
}

// Centred, panned or dragged, the view goes to each edge of the level and
// stops there.
TEST(map_view, moves_to_each_edge_of_the_level_and_no_further)
{
    // The 4 px view centred on cell (100, 100): 100 - 80 / 2 = 60 and 100 - 44 / 2 = 78. It has
    // room on each side, so small moves from it meet no edge.
    const map_view mid = {4, 60, 78};
    // Drags are in frame pixels with y growing upwards, and part cells are dropped: at 4 px, 3
    // pixels move nothing, -9 moves two columns (60 to 62) and 8 up moves two rows (78 to 80). The
    // furthest start is map_size less the cells shown, 120 and 156 at 4 px.
    const struct {
        const char *name;
        map_view got, want;
    } rows[] = {
        {"centred in the middle", map_view_centred(4, 100, 100), {4, 60, 78}},
        {"centred near the north-west corner", map_view_centred(4, 3, 5), {4, 0, 0}},
        {"centred near the south-east corner", map_view_centred(4, 190, 199), {4, map_size - 80, map_size - 44}},
        {"centred at 2 px", map_view_centred(2, 100, 100), {2, 20, 56}},
        {"centred at 1 px: the whole width", map_view_centred(1, 180, 100), {1, 0, 12}},
        {"panned a cell each way", map_view_panned(mid, -1, 1), {4, 59, 79}},
        {"panned past the west and north", map_view_panned(mid, -500, -500), {4, 0, 0}},
        {"panned past the east and south", map_view_panned(mid, 500, 500), {4, map_size - 80, map_size - 44}},
        {"panned at 1 px: no column to move to", map_view_panned({1, 0, 0}, 5, 500), {1, 0, map_size - 177}},
        {"dragged less than a cell", map_view_dragged(mid, 3, -3), mid},
        {"dragged right a cell: the map goes east", map_view_dragged(mid, 4, 0), {4, 59, 78}},
        {"dragged left two cells", map_view_dragged(mid, -9, 0), {4, 62, 78}},
        {"dragged up two cells: the map goes north", map_view_dragged(mid, 0, 8), {4, 60, 80}},
        {"dragged far down and right", map_view_dragged(mid, 10000, -10000), {4, 0, 0}},
        {"dragged at 1 px, a pixel a cell", map_view_dragged({1, 0, 10}, 30, -3), {1, 0, 7}},
        {"kept in from outside the level", map_view_kept_in({2, -7, 300}), {2, 0, map_size - 88}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(text(r.want), text(r.got)) << r.name;
}

// Goes from point to cell and then from that cell back to its square, so the two conversions must
// agree with each other as well as with the table.
TEST(map_view, finds_the_cell_under_a_frame_point_and_the_square_of_a_cell)
{
    // Rows count down from map_area_top as fy falls: at 4 px, 175 below the top is 175 / 4 = 43
    // rows on, 78 + 43 = 121, the last shown. map_area_bottom is 176 below, which is past the 44
    // rows at 4 px but is row 12 + 176 = 188 at 1 px. There the 200 columns leave 60 pixels on
    // each side, so fx 60 to 259 hold cells.
    const struct {
        const char *name;
        map_view view;
        int fx, fy;
        bool on;
        int x, y;
    } rows[] = {
        {"top-left pixel", {4, 60, 78}, 0, map_area_top, true, 60, 78},
        {"that cell's last pixel", {4, 60, 78}, 3, map_area_top - 3, true, 60, 78},
        {"the next cell east and south", {4, 60, 78}, 4, map_area_top - 4, true, 61, 79},
        {"the last cell shown", {4, 60, 78}, 319, map_area_top - 175, true, 139, 121},
        {"the row left over below the cells", {4, 60, 78}, 10, map_area_bottom, false, 0, 0},
        {"above the area", {4, 60, 78}, 10, map_area_top + 1, false, 0, 0},
        {"2 px", {2, 20, 56}, 5, map_area_top - 2, true, 22, 57},
        {"1 px, the level's west edge in the area's middle", {1, 0, 12}, 60, map_area_top, true, 0, 12},
        {"1 px, its east edge", {1, 0, 12}, 259, map_area_top, true, last, 12},
        {"1 px, left of the level", {1, 0, 12}, 59, map_area_top, false, 0, 0},
        {"1 px, right of it", {1, 0, 12}, 260, map_area_top, false, 0, 0},
        {"1 px, the bottom row", {1, 0, 12}, 100, map_area_bottom, true, 40, 188},
    };
    for (const auto &r : rows) {
        int x = -1, y = -1;
        ASSERT_EQ(r.on, map_view_cell_at(r.view, r.fx, r.fy, &x, &y)) << r.name;
        // Where no cell is expected, the table's 0, 0 are only fillers.
        if (!r.on)
            continue;
        EXPECT_EQ(r.x, x) << r.name;
        EXPECT_EQ(r.y, y) << r.name;
        // The cell's square holds the point.
        int left, top;
        map_view_square(r.view, x, y, &left, &top);
        // left and top give the square's top-left pixel. With y growing upwards the square runs
        // down from top, so top itself is inside and top - cell_px is not.
        EXPECT_TRUE(r.fx >= left && r.fx < left + r.view.cell_px && r.fy <= top && r.fy > top - r.view.cell_px)
            << r.name;
    }

    // Beyond the cells shown, the nearest cell at their edge.
    const struct {
        const char *name;
        map_view view;
        int fx, fy, x, y;
    } nearest[] = {
        {"right of the area", {4, 60, 78}, 400, map_area_top - 6, 139, 79},
        {"below and left", {4, 60, 78}, -20, 0, 60, 121},
        {"left of the level at 1 px", {1, 0, 12}, 10, 500, 0, 12},
        {"on a cell", {2, 20, 56}, 5, map_area_top - 2, 22, 57},
    };
    // Column and row are held in range separately: fx 400 stops at column 60 + 79 = 139, while the
    // row still follows the point, 78 + 6 / 4 = 79.
    for (const auto &r : nearest) {
        int x = -1, y = -1;
        map_view_nearest_cell(r.view, r.fx, r.fy, &x, &y);
        EXPECT_EQ(r.x, x) << r.name;
        EXPECT_EQ(r.y, y) << r.name;
    }
}

// A zoom keeps the cell under the point under it, unless an edge of the
// level stops it; a point off the cells zooms about the area's middle.
TEST(map_view, zooms_about_the_cell_under_the_point_within_the_edges)
{
    // Near the top-left corner, the point is 5 cells in at 2 px, on cell (25, 61), but 2 cells in
    // at 4 px, so the view must start at 25 - 2 = 23 and 61 - 2 = 59.
    const struct {
        const char *name;
        map_view from;
        int cell_px, fx, fy;
        bool kept;  // the cell stays under the point
        map_view want;
    } rows[] = {
        {"in, at the area's middle", {2, 20, 56}, 4, 160, 125, true, {4, 60, 78}},
        {"out, at the middle", {4, 60, 78}, 2, 160, 125, true, {2, 20, 56}},
        {"in, near the top-left corner", {2, 20, 56}, 4, 10, map_area_top - 10, true, {4, 23, 59}},
        {"out near the level's corner: the edge stops it", {4, 0, 0}, 1, 300, 50, false, {1, 0, 0}},
        {"to 1 px: the whole width", {4, 60, 78}, 1, 160, 125, true, {1, 0, 12}},
        {"off the cells: about the middle", {4, 60, 78}, 2, 10, map_area_bottom, false, {2, 20, 56}},
    };
    for (const auto &r : rows) {
        const map_view got = map_view_zoomed(r.from, r.cell_px, r.fx, r.fy);
        EXPECT_EQ(text(r.want), text(got)) << r.name;
        int before_x, before_y, after_x, after_y;
        // The before and after variables start without values, so each pair is read only once its
        // lookup has succeeded.
        if (r.kept && map_view_cell_at(r.from, r.fx, r.fy, &before_x, &before_y)) {
            ASSERT_TRUE(map_view_cell_at(got, r.fx, r.fy, &after_x, &after_y)) << r.name;
            EXPECT_EQ(before_x, after_x) << r.name;
            EXPECT_EQ(before_y, after_y) << r.name;
        }
    }
}

TEST(map_view, a_box_has_its_corners_in_order_whichever_way_it_was_dragged)
{
    // The same two opposite cells, dragged from each of the four corners in turn, so one set of
    // expected values serves them all.
    const struct {
        int xa, ya, xb, yb;
    } drags[] = {{10, 20, 14, 22}, {14, 22, 10, 20}, {10, 22, 14, 20}, {14, 20, 10, 22}};
    for (const auto &d : drags) {
        const map_box box = map_box_between(d.xa, d.ya, d.xb, d.yb);
        EXPECT_EQ(10, box.x0);
        EXPECT_EQ(20, box.y0);
        EXPECT_EQ(14, box.x1);
        EXPECT_EQ(22, box.y1);
        // Both corners belong to the box: 14 - 10 + 1 = 5 columns and 22 - 20 + 1 = 3 rows, 15
        // cells.
        EXPECT_EQ(5, map_box_columns(box));
        EXPECT_EQ(3, map_box_rows(box));
        EXPECT_EQ(15, map_box_cells(box));
    }
    // A drag that ends on the cell it began on still holds that cell.
    EXPECT_EQ(1, map_box_cells(map_box_between(7, 7, 7, 7)));
    // The whole level, dragged backwards: 200 * 200 cells.
    EXPECT_EQ(40000, map_box_cells(map_box_between(last, last, 0, 0)));
}

}  // namespace
