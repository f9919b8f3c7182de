// Runs the program with part of its data missing; see missing_data.h.
// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "support/missing_data.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

// The standard error text is compared whole, so the order of the lines matters as well as their
// wording: with the texture folder gone, dsc3.bmp must be reported first and brickold3.bmp last.
const missing_data_case missing_data_cases[] = {
    {"no map folder", "map", nullptr, true, ""},
    // brickold2.bmp is the texture the cube starts with.
    {"start texture missing", "bmp_cube/brickold2.bmp", nullptr, false,
     "uda: cannot load texture .\\bmp_cube\\brickold2.bmp: no such file\n"},
    {"start texture not a picture", "bmp_cube/brickold2.bmp", "not a picture", false,
     "uda: cannot load texture .\\bmp_cube\\brickold2.bmp: not a BMP file\n"},
    {"no texture folder", "bmp_cube", nullptr, false,
     "uda: cannot load texture .\\bmp_cube\\dsc3.bmp: no such folder\n"
     "uda: cannot load texture .\\bmp_cube\\brickold2.bmp: no such folder\n"
     "uda: cannot load texture .\\bmp_cube\\brickold.bmp: no such folder\n"
     "uda: cannot load texture .\\bmp_cube\\4.bmp: no such folder\n"
     "uda: cannot load texture .\\bmp_cube\\brickold3.bmp: no such folder\n"},
};
const int missing_data_case_count = sizeof missing_data_cases / sizeof missing_data_cases[0];

// Paths are relative to the folder, so the listing does not depend on where the copy lies, and
// sorted, because directory iteration promises no order. Names alone are compared, not contents.
// An error ends the walk and returns what was found so far.
static std::vector<std::string> list_folder(const fs::path &folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(fs::relative(it->path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

// The middle of the cube at zoom 3: a texture gives many colours, no
// texture the plain white of the lit, untextured faces.
static cube_look look_at_cube(const x_picture &picture)
{
    std::set<int> colours;
    // A block of 21 x 21 frame pixels around (160, 120), the centre of a 320 x 240 frame.
    for (int fy = 110; fy <= 130; ++fy)
        for (int fx = 150; fx <= 170; ++fx) {
            unsigned char p[3] = {0, 0, 0};
            // Frame rows count from the bottom and picture rows from the top, and a frame pixel
            // covers 3 x 3 picture pixels, of which the + 1 picks the middle. Frame pixel (160,
            // 120) is read at (481, 358).
            x_pixel(picture, fx * 3 + 1, (239 - fy) * 3 + 1, p);
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    if (colours.size() == 1 && *colours.begin() == 0xFFFFFF)
        return cube_plain_white;
    // Two to seven colours, or a single one that is not white, fit neither look; a frame still all
    // black ends up here, and the caller tries again.
    return colours.size() >= 8 ? cube_textured : cube_other;
}

missing_data_outcome x_run_with_missing_data(const x_session &program, const char *from_run_dir,
                                             const missing_data_case &c, int start_timeout_ms)
{
    missing_data_outcome o;
    // Without a copy the default outcome goes back, and its missing window and exit status of -1
    // fail the expectations.
    const std::string folder = x_copy_run_folder(from_run_dir);
    if (folder.empty())
        return o;
    const fs::path changed = fs::path(folder) / c.path;
    std::error_code error;
    // Takes away a single file or a whole folder alike; a case without contents leaves it at that.
    fs::remove_all(changed, error);
    if (c.contents) {
        FILE *f = std::fopen(changed.c_str(), "wb");
        if (f) {
            std::fputs(c.contents, f);
            std::fclose(f);
        }
    }
    // Listed after the case's own change, so that a later difference comes from the run and not
    // from the setup.
    o.files_before = list_folder(folder);

    // Only the command and the title are taken over; the connection and the process belong to this
    // local session.
    x_session s;
    s.command = program.command;
    s.title = program.title;
    if (x_connect(s) && x_start_program(s, nullptr, folder.c_str())) {
        o.window = x_wait_for_window(s, start_timeout_ms, 960, 720);
        int x = 0, y = 0, w = 0, h = 0;
        if (o.window && x_window_geometry(s, &x, &y, &w, &h)) {
            // The crosshair away from the cube.
            x_move_pointer(s, x + 280 * 3, y + (239 - 200) * 3);
            // Until the first frames are there, on a busy machine.
            for (int attempt = 0; attempt < 10 && o.cube == cube_other; ++attempt) {
                x_pause(s, 300);
                x_picture picture;
                if (x_grab_window(s, &picture))
                    o.cube = look_at_cube(picture);
            }
            x_move_pointer(s, x + w / 2, y + h / 2);
        }
        // Escape stays down until the program exits or ten seconds have passed. It is released in
        // either case, because the X server keeps the key's state beyond the program's life and
        // would hand a pressed key to the next test.
        x_key(s, XK_Escape, true);
        o.ended = x_wait_exit(s, 10000);
        x_key(s, XK_Escape, false);
        o.exit_status = s.exit_status;
        for (char ch : x_program_stderr(s))
            if (ch != '\r')
                o.stderr_text += ch;
    }
    x_end(s);
    o.files_after = list_folder(folder);
    fs::remove_all(folder, error);
    return o;
}

// EXPECT checks carry on after a failure, so one run reports each way in which the outcome
// differs. A cube left at cube_other fails whichever look the case calls for.
void expect_missing_data_outcome(const missing_data_case &c, const missing_data_outcome &o)
{
    EXPECT_TRUE(o.window) << c.name << ": no window\n" << o.stderr_text;
    EXPECT_EQ(o.cube, c.textured ? cube_textured : cube_plain_white) << c.name;
    EXPECT_TRUE(o.ended) << c.name << ": still running after Escape";
    EXPECT_EQ(o.exit_status, 0) << c.name;
    EXPECT_EQ(o.stderr_text, c.stderr_text) << c.name;
    EXPECT_EQ(o.files_after, o.files_before) << c.name << ": the run folder changed";
}
