#pragma once
// uda_walk started under X in a run folder of its own, for end-to-end tests
// that drive it with real input and read its state off the picture: this
// process carves the same dungeon (the carving is fixed) and draws the HUD
// lines it expects with the program's own text routines.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/frame_layers.h"
#include "support/x_session.h"
#include "text/text_draw.h"
#include "walk/automap.h"
#include "walk/message_line.h"
#include "walk/explored.h"
#include "walk/map_cells.h"
#include "walk/map_colours.h"
#include "walk/sight.h"
#include "walk/walk_hud.h"
#include "walk/walk_progress.h"
#include "walk/walk_view.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

inline constexpr int start_timeout_ms = 30000;  // start-up carves the whole dungeon first
inline constexpr int transfer_timeout_ms = 60000;  // a save or a load on a slow disk, on a busy machine

struct frame_cell {
    int x, y, level;
};

// The start cell by brute force: every cell of the map, nearest to the
// centre cell first, ties to the lower index.
inline frame_cell expected_start()
{
    long best = -1;
    int best_index = -1;
    auto open = [](int x, int y, int l) {
        return x >= 0 && x < 200 && y >= 0 && y < 200 && l >= 0 && l < 200 && dungeon_map[cell_index(x, y, l)] == 0;
    };
    for (int i = 0; i < map_cells; ++i) {
        const int l = i / 40000, y = i / 200 % 200, x = i % 200;
        if (!open(x, y, l))
            continue;
        if (!open(x - 1, y, l) && !open(x + 1, y, l) && !open(x, y - 1, l) && !open(x, y + 1, l) &&
            !open(x, y, l - 1) && !open(x, y, l + 1))
            continue;
        const long d = long(x - 100) * (x - 100) + long(y - 100) * (y - 100) + long(l - 100) * (l - 100);
        if (best < 0 || d < best) {
            best = d;
            best_index = i;
        }
    }
    return {best_index % 200, best_index / 200 % 200, best_index / 40000};
}

inline const char *const facing_name[4] = {"NORTH", "EAST", "SOUTH", "WEST"};
inline constexpr int facing_offset[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

inline std::string figures_line(const frame_cell &c, int facing)
{
    return "COL " + std::to_string(c.x) + "  ROW " + std::to_string(c.y) + "  LEVEL " + std::to_string(c.level) +
           "  FACING " + facing_name[facing];
}

class walk_fixture : public ::testing::Test {
  protected:
    x_session s;
    x_picture shot;
    std::string run_dir;
    int left = 0, top = 0;
    frame_cell start{};

    void SetUp() override
    {
        // Carved once a process: the generator goes on from where it stopped.
        if (!dungeon_map)
            create_maps();
        start = expected_start();
        ASSERT_TRUE(x_connect(s)) << "needs an X display with XTest (DISPLAY=" << x_default_display() << ")";
        run_dir = x_copy_run_folder();
        ASSERT_FALSE(run_dir.empty());
        before_start();
        start_walk();
    }
    // What a test puts in the run folder before the program starts.
    virtual void before_start() {}
    // Starts uda_walk in the run folder and waits for its window of that
    // size (the frame's zoom times 320 x 240).
    void start_walk(int width = 960, int height = 720)
    {
        s.command = {UDA_WALK_EXE};
        s.title = "UDA WALK";
        ASSERT_TRUE(x_start_program(s, nullptr, run_dir.c_str()));
        ASSERT_TRUE(x_wait_for_window(s, start_timeout_ms, width, height)) << x_program_stderr(s);
        int w, h;
        ASSERT_TRUE(x_window_geometry(s, &left, &top, &w, &h));
        zoom = width / 320;
        // Over the bottom panel's corner, where the crosshair hides nothing
        // that is read.
        x_move_pointer(s, left + 316 * width / 320, top + (239 - 2) * height / 240);
    }
    // The program ended, a new one started in the same run folder with the
    // same environment.
    void start_again(int width = 960, int height = 720)
    {
        x_end(s);
        x_session fresh;
        fresh.environment = s.environment;
        s = fresh;
        ASSERT_TRUE(x_connect(s));
        start_walk(width, height);
    }
    void TearDown() override
    {
        x_end(s);
        std::error_code ignored;
        std::filesystem::remove_all(run_dir, ignored);
    }

    // Grabs until the picture holds still: a step or a turn moves most of
    // the view from one grab to the next, while a spinning flag cube or the
    // frame counter change only a few pixels (a cube in the next cell, up to
    // a few percent: per_thousand says how many may change).
    void grab(unsigned per_thousand = 5)
    {
        x_picture before;
        ASSERT_TRUE(x_grab_window(s, &shot));
        const bool still = x_wait_until(s, 5000, [&] {
            before = shot;
            x_pause(s, 60);
            if (!x_grab_window(s, &shot) || shot.rgb.size() != before.rgb.size())
                return false;
            size_t differ = 0;
            for (size_t i = 0; i < shot.rgb.size(); i += 3)
                differ += shot.rgb[i] != before.rgb[i] || shot.rgb[i + 1] != before.rgb[i + 1] ||
                          shot.rgb[i + 2] != before.rgb[i + 2];
            return differ * 3 * 1000 < shot.rgb.size() * per_thousand;
        });
        ASSERT_TRUE(still) << "the picture never held still";
    }
    // Grabs after waiting, for what must or must not happen within a time.
    void grab_after(int ms)
    {
        x_pause(s, ms);
        ASSERT_TRUE(x_grab_window(s, &shot));
    }
    // Where the frame is in the window (its top-left corner, window pixels)
    // and its zoom.
    int frame_left = 0, frame_top = 0, zoom = 3;
    // Frame pixel (fx, fy), rows counted from the bottom, in the middle of
    // its zoom x zoom window pixels.
    int at(int fx, int fy) const
    {
        unsigned char p[3] = {0, 0, 0};
        x_pixel(shot, frame_left + zoom * fx + zoom / 2, frame_top + zoom * (239 - fy) + zoom / 2, p);
        return p[0] << 16 | p[1] << 8 | p[2];
    }
    // The view above the message line: what the walker sees, with the
    // compass and the cues, but not the minimap, which grows as the walker
    // explores.
    std::vector<int> view() const
    {
        std::vector<int> out;
        for (int y = hud_message_y + 1; y < view_bottom + view_height; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool minimap = x >= minimap_left - 1 && x <= minimap_right + 1 && y >= minimap_bottom - 1;
                out.push_back(minimap ? 0 : at(x, y));
            }
        return out;
    }
    static int rgb(const unsigned char c[3]) { return c[0] << 16 | c[1] << 8 | c[2]; }
    // Pixel (column, row from the top-left) of a map square: on the
    // minimap, of the cell dx, dy from the walker; on the full map, of
    // cell (x, y).
    int minimap_at(int dx, int dy, int column, int row) const
    {
        return at(minimap_left + (minimap_radius + dx) * map_cell_px + column,
                  minimap_top - (minimap_radius + dy) * map_cell_px - row);
    }
    int full_map_at(int x, int y, int column, int row) const
    {
        int ox, oy;
        centre_full_map();  // as the program's map opens
        full_map_origin(&ox, &oy);
        return at((x - ox) * map_cell_px + column, full_map_top - (y - oy) * map_cell_px - row);
    }
    // The bottom-left pixel of a square carries no corner mark: the fill.
    static constexpr int fill_column = 0, fill_row = map_cell_px - 1;
    // Whether a square's pixels at (column, row) draw the walker's arrow
    // pointing `facing`: its narrow end, the middle two pixels of the edge
    // it points to, and its wide end, the whole opposite edge.
    template <typename Pixel>
    static bool arrow_points(int facing, Pixel pixel)
    {
        const int white = rgb(map_walker), ground = rgb(map_walker_ground), last = map_cell_px - 1;
        auto edge = [&](int f, int k) {  // pixel k along the square's edge toward facing f
            switch (f) {
            case north: return pixel(k, 0);
            case east: return pixel(last, k);
            case south: return pixel(k, last);
            default: return pixel(0, k);
            }
        };
        const int away = (facing + 2) % 4;
        bool ok = edge(facing, 0) == ground && edge(facing, last) == ground;
        for (int k = 1; k < last; ++k)
            ok = ok && edge(facing, k) == white;
        for (int k = 0; k <= last; ++k)
            ok = ok && edge(away, k) == white;
        return ok;
    }
    // Cells of the full map of `level` whose fill is not their shade as
    // this process works it out (with no flags), but for the walker's
    // column and row and where the HUD's boxes lie over the map.
    int full_map_mismatches(int level) const
    {
        int ox, oy;
        centre_full_map();  // as the program's map opens
        full_map_origin(&ox, &oy);
        auto covered = [](int x, int y) {
            return (y >= full_map_title_bottom && x < 8 * 24) ||
                   (x >= compass_centre_x - compass_radius && x <= compass_centre_x + compass_radius &&
                    y >= compass_centre_y - compass_radius) ||
                   (x >= level_cue_x - 3 && y >= level_cue_y[1] - 8 && y <= level_cue_y[0] + 2) || y <= hud_note_y;
        };
        int wrong = 0;
        for (int r = 0; r < full_map_rows; ++r)
            for (int c = 0; c < full_map_columns; ++c) {
                const int x = ox + c, y = oy + r;
                const int fx = map_cell_px * c + fill_column, fy = full_map_top - map_cell_px * r - fill_row;
                if ((x == walker_x && y == walker_y) || covered(fx, fy))
                    continue;
                const map_shade shade = explored_shade(x, y, level);
                const unsigned char *want = shade == shade_open   ? map_open
                                            : shade == shade_rock ? full_map_rock
                                                                  : full_map_unknown;
                wrong += at(fx, fy) != rgb(want);
            }
        return wrong;
    }
    bool minimap_arrow_points(int facing) const
    {
        return arrow_points(facing, [&](int c, int r) { return minimap_at(0, 0, c, r); });
    }
    bool full_map_arrow_points(int x, int y, int facing) const
    {
        return arrow_points(facing, [&](int c, int r) { return full_map_at(x, y, c, r); });
    }
    // The explored cells of a walker that has stood at the start looking
    // north, as this process works them out with the program's own parts.
    void explore_the_start()
    {
        forget_explored();
        place_walker_at_start();
        find_visible_cells(eye_from_pose(walker_pose(0)), lens_for(view_width, view_height));
        note_seen_cells();
    }

    // Pixels of the line's box that disagree with the line drawn here by
    // the same routine: ink in the colour, and nothing else in it.
    int line_mismatches(const std::string &text, void (*draw)(int, int, int, int, int), int x, int y, int rows_above,
                        int rows_below, const unsigned char colour[3]) const
    {
        if (!frame_layer)
            frame_layer = new unsigned char[layer_bytes];
        std::memset(frame_layer, 0, static_cast<size_t>(frame_pixels) * 4);
        std::snprintf(text_line, sizeof text_line, "%s", text.c_str());
        draw(x, y, 255, 255, 255);
        const int right = pen_x;
        const int want = colour[0] << 16 | colour[1] << 8 | colour[2];
        int wrong = 0;
        for (int fy = y - rows_below; fy <= y + rows_above; ++fy)
            for (int fx = x; fx < right && fx < 320; ++fx) {
                const bool ink = frame_layer[4 * (320 * fy + fx)] == 255;
                wrong += ink != (at(fx, fy) == want);
            }
        return wrong;
    }
    int figures_mismatches(const frame_cell &c, int facing) const
    {
        return line_mismatches(figures_line(c, facing), draw_text_a, hud_figures_x, hud_figures_y, 1, 7,
                               hud_figures_colour);
    }
    // A long message stands on two lines, its second above the first.
    int message_mismatches(const std::string &text) const
    {
        char lines[2][message_line_chars + 1];
        const int count = split_message(text.c_str(), lines[0], lines[1]);
        int wrong = 0;
        for (int i = 0; i < count; ++i) {
            const std::string line = lines[count - 1 - i];
            wrong += line_mismatches(line, draw_text_c, centred_x(static_cast<int>(line.size())), hud_message_y + hud_line_step * i,
                                     -1, 12, hud_message_colour);
        }
        return wrong;
    }
    // Where each slot digit of the map line begins, and where the last
    // ends, as the HUD draws the line after the prefix ("MAP 3 ").
    static void slot_digits(const std::string &prefix, int digit_left[11])
    {
        if (!frame_layer)
            frame_layer = new unsigned char[layer_bytes];
        std::snprintf(text_line, sizeof text_line, "%s", prefix.c_str());
        draw_text_b_upright(hud_counts_x, hud_counts_y, 255, 255, 255);
        for (int n = 0; n <= 9; ++n) {
            digit_left[n] = pen_x;
            std::snprintf(text_line, sizeof text_line, "%d", n);
            draw_text_b_upright(pen_x, hud_counts_y, 255, 255, 255);
        }
        digit_left[10] = pen_x;
    }
    // Grabs until the message shows.
    bool wait_for_message(const std::string &text, int timeout_ms)
    {
        return x_wait_until(s, timeout_ms, [&] {
            return x_running(s) && x_grab_window(s, &shot) && message_mismatches(text) == 0;
        });
    }
    // Grabs until a transfer's stage screen, with its bar, is up.
    bool wait_for_stage_screen()
    {
        return x_wait_until(s, 10000, [&] {
            return x_grab_window(s, &shot) && at(progress_bar_left - 1, progress_bar_bottom - 1) == rgb(progress_bar_edge);
        });
    }
    // A tap, then a pause as a hand makes one: a release and the next press
    // within a millisecond or two are taken as the keyboard's repeat.
    void tap(unsigned long key)
    {
        x_tap_key(s, key);
        x_pause(s, 50);
    }
    void turn_to(int from, int to)
    {
        for (int f = from; f != to; f = (f + 1) % 4)
            tap(XK_Right);
    }
    bool open(int x, int y, int l) const { return dungeon_map[cell_index(x, y, l)] == 0; }
    // The first way (north, east, south, west) from the start cell to an open
    // one; 4 when all four are rock.
    int first_open_facing() const
    {
        int facing = 0;
        while (facing < 4 && !open(start.x + facing_offset[facing][0], start.y + facing_offset[facing][1], start.level))
            ++facing;
        return facing;
    }

    // The flag cube's yellow, as the view shows it lit and dimmed, which no
    // wall texture has.
    static bool flag_yellow(int p)
    {
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        return r > 150 && g > 100 && b < 60 && 2 * g > r;
    }
    // The view's pixels that changed, and how many of them are the flag's
    // yellow.
    static void changed(const std::vector<int> &a, const std::vector<int> &b, int *count, int *yellow)
    {
        *count = *yellow = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i])
                continue;
            ++*count;
            *yellow += flag_yellow(b[i]);
        }
    }
};
