// Each program's window says which program it is, as desktops read it: its
// class is the executable's name, which the program's desktop entry names
// as StartupWMClass, and it carries the program's icon at 48, 128 and 256
// pixels in _NET_WM_ICON.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/x_session.h"

namespace {

const int start_timeout_ms = 30000;  // start-up carves the whole dungeon first

// Returns what follows the key on the first line that starts with it, so "StartupWMClass=uda"
// gives "uda". A file that can't be opened and one without the key both give "", which fails the
// comparison with a non-empty class.
std::string startup_wm_class(const std::string &desktop_file)
{
    std::ifstream in(desktop_file);
    const std::string key = "StartupWMClass=";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size(), key) == 0)
            return line.substr(key.size());
    return "";
}

TEST(window_identity, class_and_icon_of_each_program_match_its_desktop_entry)
{
    const struct {
        const char *exe, *title, *desktop_id, *name;
    } programs[] = {
        {UDA_EXE, "UDA", "org.uda_game.uda", "uda"},
        {UDA_WALK_EXE, "UDA WALK", "org.uda_game.uda_walk", "uda_walk"},
    };
    // Each program gets a session and a run folder of its own, and its window must be up before
    // any property is read from it.
    for (const auto &p : programs) {
        x_session s;
        ASSERT_TRUE(x_connect(s)) << "needs an X display with XTest (DISPLAY=" << x_default_display() << ")";
        s.command = {p.exe};
        s.title = p.title;
        const std::string run_dir = x_copy_run_folder();
        ASSERT_FALSE(run_dir.empty());
        ASSERT_TRUE(x_start_program(s, nullptr, run_dir.c_str()));
        ASSERT_TRUE(x_wait_for_window(s, start_timeout_ms, 960, 720)) << p.name << ": " << x_program_stderr(s);

        XClassHint hint{};
        ASSERT_TRUE(XGetClassHint(s.display, s.window, &hint)) << p.name << ": no WM_CLASS";
        // Copied into strings before XFree releases the two names; a null name becomes "", since
        // std::string can't be built from null.
        const std::string instance = hint.res_name ? hint.res_name : "", class_name = hint.res_class ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
        EXPECT_EQ(instance, p.name);
        EXPECT_EQ(class_name, p.name);
        EXPECT_EQ(startup_wm_class(std::string(UDA_DESKTOP_DIR) + "/" + p.desktop_id + ".desktop"), class_name)
            << p.name << ": the desktop entry names another class";

        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        // The length limit counts 32-bit units: 1 << 20 is 1048576, well above the 84230 expected,
        // so the whole property comes in one read and nothing is left in after.
        ASSERT_EQ(XGetWindowProperty(s.display, s.window, XInternAtom(s.display, "_NET_WM_ICON", False), 0, 1 << 20,
                                     False, XA_CARDINAL, &type, &format, &count, &after, &data),
                  Success);
        ASSERT_NE(data, nullptr) << p.name << ": no _NET_WM_ICON";
        EXPECT_EQ(format, 32);
        EXPECT_EQ(after, 0u);
        // Xlib hands format 32 data back as an array of C longs, even where a long has 64 bits, so
        // stepping through it as uint32_t would misread it there.
        const long *cardinals = reinterpret_cast<const long *>(data);
        std::vector<std::pair<long, long>> sizes;
        bool opaque = true;
        // Each icon is its width, its height, then width * height ARGB pixels. With the expected
        // sizes i goes 0, 2306, 18692 and ends at 84230, which is count.
        for (unsigned long i = 0; i + 2 <= count;) {
            const long w = cardinals[i], h = cardinals[i + 1];
            sizes.push_back({w, h});
            // A bad or cut-off icon ends the walk before its pixels are read; its size is already
            // in the list.
            if (w <= 0 || h <= 0 || i + 2 + (unsigned long)(w * h) > count)
                break;
            // The cast keeps the low 32 bits, whose top byte is alpha.
            for (long k = 0; k < w * h; ++k)
                opaque = opaque && (static_cast<uint32_t>(cardinals[i + 2 + k]) >> 24) == 0xFF;
            i += 2 + w * h;
        }
        const std::vector<std::pair<long, long>> expected = {{48, 48}, {128, 128}, {256, 256}};
        EXPECT_EQ(sizes, expected) << p.name;
        // Also catches a single stray cardinal at the end, which the loop passes over.
        EXPECT_EQ(count, 2 * 3 + 48 * 48 + 128 * 128 + 256 * 256ul) << p.name;
        EXPECT_TRUE(opaque) << p.name << ": the icons are opaque pictures";
        XFree(data);
        x_end(s);
    }
}

}  // namespace
