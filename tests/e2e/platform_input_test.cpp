// The platform layer's windows under real input: keys, pointer, buttons,
// minimise and close requests sent through XTest and X properties. These
// share one pointer and one keyboard focus, so they run alone.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/message_log.h"
#include "support/x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace message_log;

Window find_x_window(Display *display, Window under, const char *name)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; i++) {
        char *window_name = nullptr;
        if (XFetchName(display, children[i], &window_name) && window_name) {
            if (strcmp(window_name, name) == 0)
                found = children[i];
            XFree(window_name);
        }
        if (!found)
            found = find_x_window(display, children[i], name);
    }
    if (children)
        XFree(children);
    return found;
}

// A shown, focused window of a class that logs every message, plus a
// connection of the test's own for XTest input.
class platform_window : public ::testing::Test {
protected:
    Display *x = nullptr;
    HWND window = nullptr;
    Window x_window = 0;
    const char *title = "uda platform window test";
    bool translating = false;     // pump() hands key-downs to TranslateMessage
    bool keymap_changed = false;  // TearDown puts the us layout back

    void SetUp() override
    {
        x = XOpenDisplay(nullptr);
        if (!x)
            GTEST_SKIP() << "no X display";
        int a, b, c, d;
        ASSERT_TRUE(XTestQueryExtension(x, &a, &b, &c, &d));
        sent.clear();
        WNDCLASSA wc{};
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = logging_proc;
        wc.hCursor = LoadCursorA(nullptr, IDC_CROSS);
        wc.lpszClassName = class_name;
        ASSERT_NE(RegisterClassA(&wc), 0);
        window = CreateWindowExA(0, class_name, title, WS_POPUP, 100, 50, 200, 150, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        SetFocus(window);
        x_window = find_x_window(x, DefaultRootWindow(x), title);
        ASSERT_NE(x_window, 0u);
        // Park the pointer outside so that only the test's moves count.
        XTestFakeMotionEvent(x, -1, 1000, 900, CurrentTime);
        XSync(x, False);
        settle();
    }

    void TearDown() override
    {
        if (window)
            DestroyWindow(window);
        UnregisterClassA(class_name, GetModuleHandleA(nullptr));
        if (keymap_changed && x) {
            EXPECT_TRUE(x_run_keymap_tool(DisplayString(x), {"setxkbmap", "us"}));
        }
        if (x)
            XCloseDisplay(x);
    }

    // Handles every waiting message.
    void pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;
            if (translating)
                TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    // A new keymap for the display, as setxkbmap or xmodmap makes it; the
    // test's connection is made anew to find keys by their new symbols.
    void change_keymap(const std::vector<std::string> &command)
    {
        keymap_changed = true;
        const std::string name = DisplayString(x);
        ASSERT_TRUE(x_run_keymap_tool(name, command)) << command[0];
        Display *fresh = XOpenDisplay(name.c_str());
        ASSERT_NE(fresh, nullptr);
        XCloseDisplay(x);
        x = fresh;
    }

    struct press {
        KeySym sym;
        KeySym held;  // a modifier held around it, or 0
    };
    // Sends the keys, then F12, which types nothing: its release marks the
    // end of their messages, which are all handled by then. `sent` holds
    // them alone.
    bool type_keys(const std::vector<press> &presses)
    {
        sent.clear();
        for (const press &p : presses) {
            if (p.held)
                key(p.held, true);
            key(p.sym, true);
            key(p.sym, false);
            if (p.held)
                key(p.held, false);
        }
        key(XK_F12, true);
        key(XK_F12, false);
        const bool ended = wait_for(WM_KEYUP, nullptr, [](const logged_message &m) { return m.wParam == VK_F12; });
        pump();
        return ended;
    }

    void key_code(unsigned int code, bool down)
    {
        XTestFakeKeyEvent(x, code, down, CurrentTime);
        XSync(x, False);
    }

    // Handles messages until `done` holds, for up to two seconds.
    template <typename F>
    bool pump_until(F done)
    {
        for (int waited = 0; waited < 2000; waited += 5) {
            pump();
            if (done())
                return true;
            usleep(5000);
        }
        return false;
    }

    // The window has the X focus and the layer has seen the parked pointer;
    // what the start-up left queued is handled and forgotten.
    void settle()
    {
        ASSERT_TRUE(pump_until([&] {
            Window focus;
            int revert;
            XGetInputFocus(x, &focus, &revert);
            POINT point{};
            return focus == x_window && GetCursorPos(&point) && point.x == 1000 && point.y == 900;
        }));
        pump();
        sent.clear();
    }

    // Takes messages until one of this kind (and, if given, of this
    // content) comes, for up to two seconds.
    bool wait_for(UINT message, logged_message *out = nullptr,
                  bool (*wanted)(const logged_message &) = nullptr)
    {
        size_t seen = sent.size();
        return pump_until([&] {
            for (; seen < sent.size(); seen++) {
                if (sent[seen].message == message && (!wanted || wanted(sent[seen]))) {
                    if (out)
                        *out = sent[seen];
                    return true;
                }
            }
            return false;
        });
    }

    int count(UINT message) const
    {
        int n = 0;
        for (const logged_message &m : sent)
            n += m.message == message;
        return n;
    }
    int count(UINT message, WPARAM wParam) const
    {
        int n = 0;
        for (const logged_message &m : sent)
            n += m.message == message && m.wParam == wParam;
        return n;
    }

    // Where the server has the window now.
    bool x_origin_is(int x0, int y0)
    {
        Window child;
        int rx = 0, ry = 0;
        return XTranslateCoordinates(x, x_window, DefaultRootWindow(x), 0, 0, &rx, &ry, &child) && rx == x0 &&
               ry == y0;
    }

    void key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), down, CurrentTime);
        XSync(x, False);
    }

    void set_hidden(bool hidden)
    {
        Atom state = XInternAtom(x, "_NET_WM_STATE", False);
        Atom hidden_atom = XInternAtom(x, "_NET_WM_STATE_HIDDEN", False);
        XChangeProperty(x, x_window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&hidden_atom), hidden ? 1 : 0);
        XSync(x, False);
    }
};

TEST_F(platform_window, the_window_is_where_and_as_large_as_asked)
{
    RECT rect;
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right, 300);
    EXPECT_EQ(rect.bottom, 200);

    // Reported at once, as on Windows, and still once the server has it there.
    ASSERT_TRUE(MoveWindow(window, 40, 30, 160, 120, TRUE));
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 30);
    EXPECT_TRUE(pump_until([&] { return saw(WM_SIZE) && x_origin_is(40, 30); }));
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right, 200);
    EXPECT_EQ(rect.bottom, 150);
    EXPECT_TRUE(saw(WM_SIZE));

    // Partly off the screen, as a large zoom on a small screen puts it.
    ASSERT_TRUE(MoveWindow(window, -30, -120, 160, 120, TRUE));
    EXPECT_TRUE(pump_until([&] { return x_origin_is(-30, -120); }));
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, -30);
    EXPECT_EQ(rect.top, -120);
}

TEST_F(platform_window, each_peek_takes_one_message)
{
    key(XK_q, true);
    key(XK_q, false);
    key(XK_w, true);
    key(XK_w, false);
    // One message a peek, taken as they come.
    std::vector<std::pair<UINT, WPARAM>> taken;
    for (int waited = 0; waited < 2000 && taken.size() < 4; waited += 5) {
        MSG msg;
        if (PeekMessageA(&msg, window, 0, 0, PM_REMOVE))
            taken.push_back({msg.message, msg.wParam});
        else
            usleep(5000);
    }
    std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, 'Q'}, {WM_KEYUP, 'Q'}, {WM_KEYDOWN, 'W'}, {WM_KEYUP, 'W'}};
    EXPECT_EQ(taken, expected);
}

TEST_F(platform_window, keys_give_their_virtual_key_codes)
{
    const struct {
        KeySym sym;
        WPARAM vk;
    } keys[] = {
        {XK_a, 'A'},         {XK_z, 'Z'},          {XK_m, 'M'},         {XK_0, '0'},
        {XK_7, '7'},         {XK_F1, VK_F1},       {XK_F4, VK_F4},      {XK_F9, VK_F9},
        {XK_F12, VK_F12},    {XK_Left, VK_LEFT},   {XK_Up, VK_UP},      {XK_Right, VK_RIGHT},
        {XK_Down, VK_DOWN},  {XK_Prior, VK_PRIOR}, {XK_Next, VK_NEXT},  {XK_Home, VK_HOME},
        {XK_End, VK_END},    {XK_Insert, VK_INSERT}, {XK_Delete, VK_DELETE}, {XK_Escape, VK_ESCAPE},
        {XK_Return, VK_RETURN}, {XK_space, VK_SPACE}, {XK_Tab, VK_TAB}, {XK_BackSpace, VK_BACK},
        {XK_Shift_L, VK_SHIFT}, {XK_Control_L, VK_CONTROL},
        {XK_bracketleft, VK_OEM_4}, {XK_bracketright, VK_OEM_6}, {XK_semicolon, VK_OEM_1},
        {XK_minus, VK_OEM_MINUS}, {XK_slash, VK_OEM_2},
    };
    for (const auto &row : keys) {
        logged_message down{}, up{};
        key(row.sym, true);
        ASSERT_TRUE(wait_for(WM_KEYDOWN, &down)) << XKeysymToString(row.sym);
        key(row.sym, false);
        ASSERT_TRUE(wait_for(WM_KEYUP, &up)) << XKeysymToString(row.sym);
        EXPECT_EQ(down.wParam, row.vk) << XKeysymToString(row.sym);
        EXPECT_EQ(up.wParam, row.vk) << XKeysymToString(row.sym);
    }
}

TEST_F(platform_window, alt_and_f10_give_system_keys)
{
    logged_message m{};
    key(XK_F10, true);
    ASSERT_TRUE(wait_for(WM_SYSKEYDOWN, &m));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(VK_F10));
    key(XK_F10, false);
    ASSERT_TRUE(wait_for(WM_SYSKEYUP, &m));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(VK_F10));

    key(XK_Alt_L, true);
    key(XK_x, true);
    key(XK_x, false);
    key(XK_Alt_L, false);
    ASSERT_TRUE(wait_for(WM_SYSKEYUP, nullptr, [](const logged_message &m) { return m.wParam == VK_MENU; }));
    bool x_as_system_key = false;
    for (const logged_message &s : sent) {
        EXPECT_NE(s.message, static_cast<UINT>(WM_KEYDOWN)) << "a key with Alt held is a system key";
        if (s.message == WM_SYSKEYDOWN && s.wParam == 'X')
            x_as_system_key = true;
    }
    EXPECT_TRUE(x_as_system_key);
}

TEST_F(platform_window, a_held_key_repeats_as_key_down)
{
    key(XK_Right, true);
    // Past the server's repeat delay, further key-downs come.
    EXPECT_TRUE(pump_until([&] { return count(WM_KEYDOWN, VK_RIGHT) >= 3; }));
    key(XK_Right, false);
    ASSERT_TRUE(wait_for(WM_KEYUP));
    int downs = count(WM_KEYDOWN, VK_RIGHT);
    EXPECT_GE(downs, 3);
}

TEST_F(platform_window, the_key_state_is_read_at_the_moment_of_asking)
{
    key(XK_bracketleft, true);
    EXPECT_TRUE(GetAsyncKeyState(VK_OEM_4) & 0x8000) << "no message handled in between";
    EXPECT_FALSE(GetAsyncKeyState(VK_OEM_6) & 0x8000);
    key(XK_bracketleft, false);
    EXPECT_FALSE(GetAsyncKeyState(VK_OEM_4) & 0x8000);

    const struct {
        unsigned int button;
        int vk;
    } buttons[] = {{1, VK_LBUTTON}, {2, VK_MBUTTON}, {3, VK_RBUTTON}};
    for (const auto &row : buttons) {
        XTestFakeButtonEvent(x, row.button, True, CurrentTime);
        XSync(x, False);
        EXPECT_TRUE(GetAsyncKeyState(row.vk) & 0x8000) << "button " << row.button;
        XTestFakeButtonEvent(x, row.button, False, CurrentTime);
        XSync(x, False);
        EXPECT_FALSE(GetAsyncKeyState(row.vk) & 0x8000) << "button " << row.button;
    }
}

TEST_F(platform_window, the_pointer_is_where_it_was_moved)
{
    XTestFakeMotionEvent(x, -1, 123, 77, CurrentTime);
    XSync(x, False);
    POINT point{};
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 123);
    EXPECT_EQ(point.y, 77);

    // Inside the window at (100, 50): client coordinates in the message.
    XTestFakeMotionEvent(x, -1, 130, 90, CurrentTime);
    XSync(x, False);
    logged_message move{};
    ASSERT_TRUE(wait_for(WM_MOUSEMOVE, &move, [](const logged_message &m) {
        return LOWORD(m.lParam) == 30 && HIWORD(m.lParam) == 40;
    })) << "no move to client 30, 40";
    EXPECT_EQ(LOWORD(move.lParam), 30);
    EXPECT_EQ(HIWORD(move.lParam), 40);
}

TEST_F(platform_window, buttons_give_their_messages)
{
    XTestFakeMotionEvent(x, -1, 150, 100, CurrentTime);
    XSync(x, False);
    const struct {
        unsigned int button;
        UINT down, up;
    } buttons[] = {{1, WM_LBUTTONDOWN, WM_LBUTTONUP},
                   {2, WM_MBUTTONDOWN, WM_MBUTTONUP},
                   {3, WM_RBUTTONDOWN, WM_RBUTTONUP}};
    for (const auto &row : buttons) {
        logged_message m{};
        XTestFakeButtonEvent(x, row.button, True, CurrentTime);
        XSync(x, False);
        ASSERT_TRUE(wait_for(row.down, &m)) << "button " << row.button;
        EXPECT_EQ(LOWORD(m.lParam), 50);
        EXPECT_EQ(HIWORD(m.lParam), 50);
        XTestFakeButtonEvent(x, row.button, False, CurrentTime);
        XSync(x, False);
        ASSERT_TRUE(wait_for(row.up, &m)) << "button " << row.button;
    }
    // A quick second click is a second button-down, not a double click.
    for (int click = 0; click < 2; click++) {
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
    }
    XSync(x, False);
    sent.clear();
    EXPECT_TRUE(pump_until([&] { return count(WM_LBUTTONUP) >= 2; }));
    int downs = 0;
    for (const logged_message &m : sent) {
        EXPECT_NE(m.message, static_cast<UINT>(WM_LBUTTONDBLCLK));
        downs += m.message == WM_LBUTTONDOWN;
    }
    EXPECT_EQ(downs, 2);
}

TEST_F(platform_window, minimise_and_restore_give_the_minimised_flag)
{
    set_hidden(true);
    logged_message m{};
    ASSERT_TRUE(wait_for(WM_SIZE, nullptr, [](const logged_message &s) { return s.wParam == SIZE_MINIMIZED; }));
    m = *last(WM_ACTIVATE);
    EXPECT_NE(HIWORD(m.wParam), 0) << "minimised";
    set_hidden(false);
    ASSERT_TRUE(wait_for(WM_ACTIVATE, &m));
    EXPECT_EQ(HIWORD(m.wParam), 0) << "restored";
}

TEST_F(platform_window, a_close_request_is_a_close_message_only)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x_window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, x_window, False, NoEventMask, &event);
    XSync(x, False);
    ASSERT_TRUE(wait_for(WM_CLOSE));
    // The procedure has had the close request: a quit would be posted by now.
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit of its own";
}

// Another client's window takes the focus while a key is held and the key
// is let go there: the window is told it is inactive and has lost the
// focus, and hears of no key-up the server never sent it.
TEST_F(platform_window, focus_lost_to_another_client_deactivates_and_makes_up_no_key_up)
{
    key(XK_Up, true);
    ASSERT_TRUE(wait_for(WM_KEYDOWN));
    Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 50, 50, 0, 0, 0);
    XSelectInput(x, other, StructureNotifyMask);
    XMapWindow(x, other);
    XEvent event;
    do
        XNextEvent(x, &event);
    while (event.type != MapNotify || event.xmap.window != other);
    sent.clear();
    XSetInputFocus(x, other, RevertToParent, CurrentTime);
    XSync(x, False);
    ASSERT_TRUE(wait_for(WM_KILLFOCUS));
    const logged_message *activate = last(WM_ACTIVATE);
    ASSERT_NE(activate, nullptr);
    EXPECT_EQ(LOWORD(activate->wParam), WA_INACTIVE);
    EXPECT_EQ(HIWORD(activate->wParam), 0) << "not minimised";
    key(XK_Up, false);
    EXPECT_TRUE(pump_until([] { return !(GetAsyncKeyState(VK_UP) & 0x8000); })) << "the key state is system-wide";

    XSetInputFocus(x, x_window, RevertToParent, CurrentTime);
    XSync(x, False);
    ASSERT_TRUE(wait_for(WM_ACTIVATE, nullptr, [](const logged_message &m) { return LOWORD(m.wParam) != WA_INACTIVE; }));
    key(XK_q, true);
    key(XK_q, false);
    ASSERT_TRUE(wait_for(WM_KEYUP));
    EXPECT_EQ(count(WM_KEYUP, VK_UP), 0) << "a key-up nobody sent";
    XDestroyWindow(x, other);
    XSync(x, False);
}

TEST_F(platform_window, the_class_cursor_is_the_crosshair_and_show_cursor_counts)
{
    int start = ShowCursor(TRUE);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(FALSE), start - 2);
    EXPECT_EQ(ShowCursor(TRUE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
    EXPECT_NE(LoadCursorA(nullptr, IDC_CROSS), nullptr);
    EXPECT_NE(LoadIconA(nullptr, IDI_WINLOGO), nullptr);
}

// What a typed key gives under the layout in force: its virtual key and
// the character TranslateMessage posts after it, in Windows-1252.
TEST_F(platform_window, typed_keys_give_the_virtual_keys_and_characters_of_the_layout_in_force)
{
    translating = true;
    const int none = -1;
    const WPARAM unbound = 0xFF;  // a key that types but stands for no virtual key
    const struct {
        const char *layout;
        KeySym sym;   // the key, by its symbol in that layout
        KeySym held;  // a modifier held around it, or 0
        WPARAM vk;
        int character;
    } rows[] = {
        {"us", XK_a, 0, 'A', 'a'},
        {"us", XK_a, XK_Shift_L, 'A', 'A'},
        {"us", XK_1, XK_Shift_L, '1', '!'},
        {"us", XK_semicolon, 0, VK_OEM_1, ';'},
        {"us", XK_space, 0, VK_SPACE, ' '},
        {"us", XK_Return, 0, VK_RETURN, '\r'},
        {"us", XK_BackSpace, 0, VK_BACK, 8},
        {"us", XK_Escape, 0, VK_ESCAPE, 27},
        {"us", XK_Tab, 0, VK_TAB, '\t'},
        {"us", XK_z, XK_Control_L, 'Z', 26},
        {"us", XK_F1, 0, VK_F1, none},
        {"us", XK_Left, 0, VK_LEFT, none},
        {"fr", XK_a, 0, 'A', 'a'},
        {"fr", XK_q, 0, 'Q', 'q'},
        {"fr", XK_w, XK_Shift_L, 'W', 'W'},
        {"fr", XK_m, 0, 'M', 'm'},
        {"fr", XK_ampersand, 0, '1', '&'},
        {"fr", XK_ampersand, XK_Shift_L, '1', '1'},
        {"fr", XK_eacute, 0, '2', 0xE9},
        {"fr", XK_e, XK_ISO_Level3_Shift, 'E', 0x80},  // the euro sign's place in Windows-1252
        {"fr", XK_ugrave, 0, unbound, 0xF9},
        // A dead key types nothing by itself, but comes as a key.
        {"fr", XK_dead_circumflex, 0, unbound, none},
        // Letters of keys that stand for no bindable key.
        {"de", XK_udiaeresis, 0, unbound, 0xFC},
        {"de", XK_odiaeresis, XK_Shift_L, unbound, 0xD6},
        {"de", XK_adiaeresis, 0, unbound, 0xE4},
        {"de", XK_ssharp, 0, unbound, 0xDF},
        {"de", XK_z, 0, 'Z', 'z'},
    };
    std::string layout;
    for (const auto &row : rows) {
        if (layout != row.layout) {
            change_keymap({"setxkbmap", row.layout});
            layout = row.layout;
        }
        const std::string what = std::string(row.layout) + " " + XKeysymToString(row.sym) +
                                 (row.held ? std::string(" with ") + XKeysymToString(row.held) : "");
        ASSERT_TRUE(type_keys({{row.sym, row.held}})) << what;
        std::vector<int> characters;
        WPARAM vk = 0;
        for (size_t i = 0; i < sent.size(); i++) {
            const logged_message &m = sent[i];
            if (m.message == WM_KEYDOWN && m.wParam != VK_SHIFT && m.wParam != VK_CONTROL && m.wParam != VK_F12)
                vk = m.wParam;
            if (m.message == WM_CHAR) {
                characters.push_back(static_cast<int>(m.wParam));
                EXPECT_TRUE(i > 0 && sent[i - 1].message == WM_KEYDOWN) << what << ": WM_CHAR follows its key-down";
            }
        }
        EXPECT_EQ(vk, row.vk) << what;
        EXPECT_EQ(characters, row.character == none ? std::vector<int>{} : std::vector<int>{row.character}) << what;
    }
}

// Dead keys compose with the key after it by the compose rules (the C
// locale's here), and never take that key's own key-down: a dead key and
// then E still give E's WM_KEYDOWN. A key the dead key does not combine
// with types the dead key's own character and its own, as on Windows.
TEST_F(platform_window, dead_keys_compose_with_the_next_key_and_keep_its_key_down)
{
    translating = true;
    const WPARAM unbound = 0xFF;
    const struct {
        const char *layout;
        const char *what;
        std::vector<press> presses;
        std::vector<WPARAM> downs;  // the key-downs, modifiers left out
        std::vector<int> characters;
    } rows[] = {
        {"fr", "^ e", {{XK_dead_circumflex, 0}, {XK_e, 0}}, {unbound, 'E'}, {0xEA}},
        {"fr", "^ shift+e", {{XK_dead_circumflex, 0}, {XK_e, XK_Shift_L}}, {unbound, 'E'}, {0xCA}},
        {"fr", "diaeresis i", {{XK_dead_circumflex, XK_Shift_L}, {XK_i, 0}}, {unbound, 'I'}, {0xEF}},
        {"fr", "^ x: both", {{XK_dead_circumflex, 0}, {XK_x, 0}}, {unbound, 'X'}, {'^', 'x'}},
        {"fr", "^ space", {{XK_dead_circumflex, 0}, {XK_space, 0}}, {unbound, VK_SPACE}, {'^'}},
        {"fr", "^ ^", {{XK_dead_circumflex, 0}, {XK_dead_circumflex, 0}}, {unbound, unbound}, {'^'}},
        {"fr", "^ then an arrow, then e", {{XK_dead_circumflex, 0}, {XK_Left, 0}, {XK_e, 0}},
         {unbound, VK_LEFT, 'E'}, {0xEA}},
        {"fr", "^ Escape e", {{XK_dead_circumflex, 0}, {XK_Escape, 0}, {XK_e, 0}}, {unbound, VK_ESCAPE, 'E'},
         {27, 'e'}},
        // Composed, but beyond Windows-1252: nothing typed.
        {"fr", "^ z", {{XK_dead_circumflex, 0}, {XK_z, 0}}, {unbound, 'Z'}, {}},
        {"de", "acute shift+e", {{XK_dead_acute, 0}, {XK_e, XK_Shift_L}}, {unbound, 'E'}, {0xC9}},
        {"de", "grave a", {{XK_dead_acute, XK_Shift_L}, {XK_a, 0}}, {unbound, 'A'}, {0xE0}},
    };
    std::string layout;
    for (const auto &row : rows) {
        if (layout != row.layout) {
            change_keymap({"setxkbmap", row.layout});
            layout = row.layout;
        }
        const std::string what = std::string(row.layout) + " " + row.what;
        ASSERT_TRUE(type_keys(row.presses)) << what;
        std::vector<WPARAM> downs;
        std::vector<int> characters;
        for (const logged_message &m : sent) {
            if (m.message == WM_KEYDOWN && m.wParam != VK_SHIFT && m.wParam != VK_F12)
                downs.push_back(m.wParam);
            if (m.message == WM_CHAR)
                characters.push_back(static_cast<int>(m.wParam));
        }
        EXPECT_EQ(downs, row.downs) << what;
        EXPECT_EQ(characters, row.characters) << what;
    }
}

// Two layouts, us and fr, and the group switched between them: the same key
// code is Q in the one and A in the other, each at once.
TEST_F(platform_window, a_layout_switch_maps_keys_by_the_layout_switched_to)
{
    translating = true;
    change_keymap({"setxkbmap", "-layout", "us,fr"});
    const unsigned int code = XKeysymToKeycode(x, XK_q);  // the us Q key
    const struct {
        int group;
        WPARAM vk;
        int character;
    } rows[] = {{1, 'A', 'a'}, {0, 'Q', 'q'}, {1, 'A', 'a'}};
    for (const auto &row : rows) {
        ASSERT_TRUE(XkbLockGroup(x, XkbUseCoreKbd, row.group));
        XSync(x, False);
        sent.clear();
        key_code(code, true);
        key_code(code, false);
        ASSERT_TRUE(wait_for(WM_KEYUP)) << "group " << row.group;
        pump();
        const logged_message *down = last(WM_KEYDOWN), *character = last(WM_CHAR);
        ASSERT_NE(down, nullptr);
        EXPECT_EQ(down->wParam, row.vk) << "group " << row.group;
        ASSERT_NE(character, nullptr) << "group " << row.group;
        EXPECT_EQ(character->wParam, static_cast<WPARAM>(row.character)) << "group " << row.group;
    }
}

// The keymap changes while a key is held: its release lets go of the key
// its press pressed, in the messages and in the key state alike, and the
// next press is the key the new keymap says.
TEST_F(platform_window, a_key_held_across_a_keymap_change_lets_go_of_what_it_pressed)
{
    const unsigned int code = XKeysymToKeycode(x, XK_q);
    key_code(code, true);
    ASSERT_TRUE(wait_for(WM_KEYDOWN, nullptr, [](const logged_message &m) { return m.wParam == 'Q'; }));
    EXPECT_TRUE(GetAsyncKeyState('Q') & 0x8000);
    change_keymap({"setxkbmap", "fr"});
    sent.clear();
    key_code(code, false);
    ASSERT_TRUE(wait_for(WM_KEYUP));
    EXPECT_EQ(count(WM_KEYUP, 'Q'), 1);
    EXPECT_EQ(count(WM_KEYUP, 'A'), 0);
    EXPECT_TRUE(pump_until([] { return !(GetAsyncKeyState('Q') & 0x8000); })) << "Q stays down";
    EXPECT_FALSE(GetAsyncKeyState('A') & 0x8000);

    key_code(code, true);
    ASSERT_TRUE(wait_for(WM_KEYDOWN));
    EXPECT_EQ(last(WM_KEYDOWN)->wParam, static_cast<WPARAM>('A'));
    EXPECT_TRUE(pump_until([] { return (GetAsyncKeyState('A') & 0x8000) != 0; })) << "the key state follows the new keymap";
    key_code(code, false);
    ASSERT_TRUE(wait_for(WM_KEYUP));
    EXPECT_EQ(last(WM_KEYUP)->wParam, static_cast<WPARAM>('A'));
}

}  // namespace
