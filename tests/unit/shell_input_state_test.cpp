// The window procedure's message table and the state it keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "shell/input_state.h"

namespace {

void reset_input()
{
    memset(key_down, 0, sizeof key_down);
    mouse_x = mouse_y = 0;
    memset(mouse_button, 0, sizeof mouse_button);
    window_active = 1;
    while (take_key_press() >= 0) {
    }
    while (take_typed_char() >= 0) {
    }
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

bool quit_posted(WPARAM *code)
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_QUIT) {
            *code = m.wParam;
            return true;
        }
    return false;
}

struct key_case {
    const char *name;
    UINT message;
    WPARAM code;
    unsigned char before;
    unsigned char after;  // of key_down[code & 0xFF]
};

TEST(window_proc, key_messages_set_and_clear_only_their_own_entry)
{
    const key_case cases[] = {
        {"key down sets", WM_KEYDOWN, 'A', 0, 1},
        {"auto-repeat sets again", WM_KEYDOWN, VK_F1, 1, 1},
        {"key up clears", WM_KEYUP, VK_PRIOR, 1, 0},
        {"key up of a key not down", WM_KEYUP, VK_ESCAPE, 0, 0},
        {"code 255 has an entry", WM_KEYDOWN, 255, 0, 1},
        // Codes of 256 and more have no entry; 0x141 must not land on 'A'.
        {"code 256 is ignored", WM_KEYDOWN, 256, 0, 0},
        {"code 0x141 is not masked", WM_KEYDOWN, 0x141, 0, 0},
        {"key up 0x141 is not masked", WM_KEYUP, 0x141, 1, 1},
        // Alt-held keys and F10 arrive as system keys and stay out of the table.
        {"system key down", WM_SYSKEYDOWN, VK_F10, 0, 0},
        {"system key up", WM_SYSKEYUP, 'M', 1, 1},
    };
    for (const key_case &c : cases) {
        reset_input();
        unsigned char index = (unsigned char)(c.code & 0xFF);
        key_down[index] = c.before;
        unsigned char expected_table[256];
        memcpy(expected_table, key_down, sizeof key_down);
        expected_table[index] = c.after;
        LRESULT result = window_proc(nullptr, c.message, c.code, 0);
        EXPECT_EQ(0, memcmp(expected_table, key_down, sizeof key_down)) << c.name;
        if (c.message == WM_KEYDOWN || c.message == WM_KEYUP) {
            EXPECT_EQ(0, result) << c.name;
        }
    }
}

// The queue keeps presses across keys in the order the messages came;
// the keyboard's repeat, a release and codes without an entry add nothing.
TEST(window_proc, presses_queue_in_order_and_repeats_do_not)
{
    const struct {
        const char *what;
        std::vector<std::pair<UINT, WPARAM>> messages;
        std::vector<int> taken;
    } cases[] = {
        {"two keys in one burst", {{WM_KEYDOWN, VK_LEFT}, {WM_KEYUP, VK_LEFT}, {WM_KEYDOWN, VK_UP}}, {VK_LEFT, VK_UP}},
        {"the order of the presses, not of the codes", {{WM_KEYDOWN, 'W'}, {WM_KEYDOWN, 'A'}}, {'W', 'A'}},
        {"the keyboard's repeat", {{WM_KEYDOWN, 'D'}, {WM_KEYDOWN, 'D'}, {WM_KEYDOWN, 'D'}}, {'D'}},
        {"pressed again after a release",
         {{WM_KEYDOWN, VK_UP}, {WM_KEYUP, VK_UP}, {WM_KEYDOWN, VK_UP}},
         {VK_UP, VK_UP}},
        {"no entry, no press", {{WM_KEYDOWN, 0x141}, {WM_SYSKEYDOWN, VK_F10}, {WM_KEYDOWN, 255}}, {255}},
    };
    for (const auto &c : cases) {
        reset_input();
        for (const auto &m : c.messages)
            window_proc(nullptr, m.first, m.second, 0);
        std::vector<int> taken;
        for (int key; (key = take_key_press()) >= 0;)
            taken.push_back(key);
        EXPECT_EQ(c.taken, taken) << c.what;
    }
}

// For a program that takes them, system keys join the queue, but not
// key_down, which uda reads; so do mouse buttons. Each press keeps the
// modifiers held with it, and each character the number of the press that
// typed it.
TEST(window_proc, presses_keep_their_modifiers_and_characters_their_press)
{
    reset_input();
    alt_keys_taken = true;
    const LPARAM alt = 1L << 29, repeat = 1L << 30;
    const struct {
        UINT message;
        WPARAM code;
        LPARAM lParam;
    } messages[] = {
        {WM_KEYDOWN, 'N', 0},         {WM_CHAR, 'n', 0},
        {WM_KEYDOWN, 'A', 0},         {WM_CHAR, 'a', 0},         {WM_KEYDOWN, 'A', repeat}, {WM_CHAR, 'a', 0},
        {WM_KEYDOWN, VK_CONTROL, 0},  {WM_KEYDOWN, 'Z', 0},      {WM_KEYUP, VK_CONTROL, 0},
        {WM_SYSKEYDOWN, VK_F10, 0},   {WM_SYSKEYDOWN, VK_F10, repeat},
        {WM_SYSKEYDOWN, VK_MENU, alt}, {WM_SYSKEYDOWN, VK_RETURN, alt},
        {WM_LBUTTONDOWN, 0, 0},       {WM_LBUTTONDOWN, 0, 0},    {WM_LBUTTONUP, 0, 0},
        {WM_RBUTTONDOWN, MK_SHIFT, 0},
    };
    for (const auto &m : messages)
        window_proc(nullptr, m.message, m.code, m.lParam);
    const struct {
        int key;
        unsigned char modifiers;
    } presses[] = {
        {'N', 0}, {'A', 0}, {VK_CONTROL, 0}, {'Z', press_ctrl}, {VK_F10, 0},
        {VK_RETURN, press_alt}, {VK_LBUTTON, 0}, {VK_RBUTTON, press_shift},
    };
    unsigned first = 0;
    for (const auto &want : presses) {
        key_press got{};
        ASSERT_TRUE(take_press(&got)) << want.key;
        EXPECT_EQ(want.key, got.key);
        EXPECT_EQ(want.modifiers, got.modifiers) << want.key;
        if (!first)
            first = got.number;
        EXPECT_EQ(first + static_cast<unsigned>(&want - presses), got.number) << want.key;
    }
    key_press none;
    EXPECT_FALSE(take_press(&none));
    EXPECT_EQ(0, key_down[VK_F10] + key_down[VK_RETURN] + key_down[VK_MENU]) << "system keys stay out of key_down";
    // 'n' came with the first press, the two 'a's with the second.
    EXPECT_EQ(-1, take_typed_char(first)) << "nothing was typed before the first press";
    EXPECT_EQ('n', take_typed_char(first + 1));
    EXPECT_EQ(-1, take_typed_char(first + 1)) << "the next was typed by the second press";
    EXPECT_EQ('a', take_typed_char(first + 2));
    EXPECT_EQ('a', take_typed_char());
    EXPECT_EQ(-1, take_typed_char());
    alt_keys_taken = false;
}

TEST(window_proc, a_full_press_queue_drops_the_oldest)
{
    reset_input();
    // Each press a different key, so none is taken as a repeat.
    const int pressed = key_press_queue_size + 3;
    for (int i = 0; i < pressed; ++i)
        window_proc(nullptr, WM_KEYDOWN, static_cast<WPARAM>(i + 1), 0);
    for (int i = pressed - key_press_queue_size; i < pressed; ++i)
        ASSERT_EQ(i + 1, take_key_press()) << "press " << i;
    EXPECT_EQ(-1, take_key_press());
}

TEST(window_proc, activate_follows_the_minimised_flag_in_the_high_word)
{
    struct {
        WORD low, high;
        unsigned char active;
    } const cases[] = {
        {WA_ACTIVE, 0, 1},
        {WA_ACTIVE, 1, 0},
        {WA_INACTIVE, 1, 0},
        {WA_INACTIVE, 0, 1},  // focus lost without minimising keeps composing
        {WA_ACTIVE, 0x8000, 0},
    };
    for (const auto &c : cases) {
        window_active = c.active ? 0 : 1;
        EXPECT_EQ(0, window_proc(nullptr, WM_ACTIVATE, (WPARAM)(DWORD)MAKELONG(c.low, c.high), 0));
        EXPECT_EQ(c.active, window_active) << "low " << c.low << " high " << c.high;
    }
}

// A window that is no longer active hears no more key-ups: every key it
// holds is let go, whatever the minimised flag says.
TEST(window_proc, deactivation_lets_every_key_go)
{
    struct {
        WORD low, high;
        bool cleared;
    } const cases[] = {
        {WA_INACTIVE, 0, true},
        {WA_INACTIVE, 1, true},
        {WA_ACTIVE, 0, false},
        {WA_ACTIVE, 1, false},
        {2, 0, false},  // WA_CLICKACTIVE
    };
    for (const auto &c : cases) {
        reset_input();
        key_down[VK_PRIOR] = key_down[VK_UP] = key_down[255] = 1;
        window_proc(nullptr, WM_ACTIVATE, (WPARAM)(DWORD)MAKELONG(c.low, c.high), 0);
        const int held = key_down[VK_PRIOR] + key_down[VK_UP] + key_down[255];
        EXPECT_EQ(c.cleared ? 0 : 3, held) << "low " << c.low << " high " << c.high;
        EXPECT_EQ(c.high == 0 ? 1 : 0, window_active) << "low " << c.low << " high " << c.high;
    }
}

TEST(window_proc, mouse_position_and_buttons)
{
    reset_input();
    EXPECT_EQ(0, window_proc(nullptr, WM_MOUSEMOVE, 0, MAKELONG(1279, 959)));
    EXPECT_EQ(1279, mouse_x);
    EXPECT_EQ(959, mouse_y);
    // Each half is taken as unsigned: no negative positions.
    window_proc(nullptr, WM_MOUSEMOVE, 0, (LPARAM)(DWORD)MAKELONG(0xFFFF, 0x8000));
    EXPECT_EQ(65535, mouse_x);
    EXPECT_EQ(32768, mouse_y);

    const struct {
        UINT down, up;
        int index;
    } buttons[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, 0}, {WM_MBUTTONDOWN, WM_MBUTTONUP, 1}, {WM_RBUTTONDOWN, WM_RBUTTONUP, 2}};
    for (const auto &b : buttons) {
        EXPECT_EQ(0, window_proc(nullptr, b.down, 0, 0));
        EXPECT_EQ(1, mouse_button[b.index]) << b.index;
        for (int other = 0; other < 3; ++other)
            if (other != b.index) {
                EXPECT_EQ(0, mouse_button[other]) << b.index;
            }
        EXPECT_EQ(0, window_proc(nullptr, b.up, 0, 0));
        EXPECT_EQ(0, mouse_button[b.index]) << b.index;
    }
}

TEST(window_proc, only_a_close_request_posts_the_quit_message)
{
    reset_input();
    WPARAM code = 99;
    EXPECT_EQ(0, window_proc(nullptr, WM_CLOSE, 0, 0));
    ASSERT_TRUE(quit_posted(&code));
    EXPECT_EQ(0u, code);

    // Destroying the window on a zoom switch must not end the program.
    window_proc(nullptr, WM_DESTROY, 0, 0);
    EXPECT_FALSE(quit_posted(&code));
}

TEST(window_proc, screen_saver_and_power_down_are_swallowed_others_go_to_the_default)
{
    reset_input();
    EXPECT_EQ(0, window_proc(nullptr, WM_SYSCOMMAND, SC_SCREENSAVE, 0));
    EXPECT_EQ(0, window_proc(nullptr, WM_SYSCOMMAND, SC_MONITORPOWER, 2));
    // Compared unmasked: a code with low bits set is not the screen saver.
    // Without a window the default procedure answers 0 to everything; on a
    // real window (app_window_proc_test) its answers show.
    const UINT defaulted[][2] = {
        {WM_SYSCOMMAND, SC_SCREENSAVE + 1}, {WM_SYSCOMMAND, SC_MONITORPOWER | 0xF}, {WM_LBUTTONDBLCLK, 0},
        {WM_RBUTTONDBLCLK, 0},          {WM_SYSKEYDOWN, VK_F10},          {WM_CHAR, 'a'},
        {WM_NCCREATE, 0},
    };
    for (const auto &d : defaulted)
        EXPECT_EQ(DefWindowProcA(nullptr, d[0], d[1], 0), window_proc(nullptr, d[0], d[1], 0))
            << "message " << d[0] << " wParam " << d[1];

    // A size change is answered and changes nothing.
    memset(key_down, 0, sizeof key_down);
    EXPECT_EQ(0, window_proc(nullptr, WM_SIZE, SIZE_MINIMIZED, MAKELONG(10, 10)));
    EXPECT_EQ(1, window_active);
}

}  // namespace
