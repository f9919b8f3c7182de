// XInput as our layer answers it over virtual pads plugged into the test
// process: the modules load under the names Windows knows, a pad reads as
// XInput reads it, pads keep their index while others come and go, and the
// program's side falls back from one module to the next and rumbles briefly.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/platform.h"
#include "platform/testing.h"
#include "shell/pad.h"

namespace {

// Checks pad input at two levels: through the DLL interface, where a module is loaded by name and
// its two calls are reached through pointers, and through the program's own pad calls, which
// choose a module themselves. Both levels work on state shared by the whole process, so each test
// resets the platform before it loads, hides or plugs in anything. Buttons, sticks and triggers
// are set on a virtual pad and read through the code under test; rumble goes the other way and is
// read back from the pad. The number a plugged-in pad is known by is separate from its XInput user
// index.
typedef DWORD(WINAPI *get_state_call)(DWORD, XINPUT_STATE *);
typedef DWORD(WINAPI *set_state_call)(DWORD, XINPUT_VIBRATION *);

template <typename call> call look_up(HMODULE module, const char *name)
{
    // GCC's cast warning accepts void (*)() as matching any function type, hence the step between.
    // A missing export stays null through both casts, so callers can compare with nullptr.
    return reinterpret_cast<call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

TEST(xinput_modules, load_under_the_names_windows_knows_and_export_the_two_calls)
{
    test_reset_platform();
    // name | loads
    const struct {
        const char *name;
        bool loads;
    } names[] = {
        {"xinput1_4.dll", true},  {"XInput1_3.DLL", true},  {"xinput9_1_0", true},
        {"C:\\Windows\\System32\\xinput1_4.dll", true},     {"xinput1_2.dll", false},
        {"xinput1_4.dll.dll", false}, {"user32.dll", false}, {"", false},
    };
    for (const auto &n : names) {
        // Two rows in a row may fail with the same code; clearing it first shows that this load
        // set it.
        SetLastError(0);
        HMODULE module = LoadLibraryA(n.name);
        EXPECT_EQ(module != nullptr, n.loads) << n.name;
        if (module == nullptr) {
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND) << n.name;
            continue;
        }
        EXPECT_NE(look_up<get_state_call>(module, "XInputGetState"), nullptr) << n.name;
        EXPECT_NE(look_up<set_state_call>(module, "XInputSetState"), nullptr) << n.name;
        EXPECT_EQ(GetProcAddress(module, "XInputGetCapabilities"), nullptr) << n.name;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND) << n.name;
        EXPECT_TRUE(FreeLibrary(module)) << n.name;
        // The second free would succeed if an earlier row, such as another spelling of
        // xinput1_4.dll, had left a reference behind.
        EXPECT_FALSE(FreeLibrary(module)) << n.name << ": freed twice";
    }
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    // The first row loaded this very name, so only the hiding can make it fail now.
    test_hide_module("xinput1_4.dll");
    EXPECT_EQ(LoadLibraryA("xinput1_4.dll"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}

class xinput_test : public ::testing::Test {
  protected:
    HMODULE module = nullptr;
    get_state_call get_state = nullptr;
    set_state_call set_state = nullptr;

    void SetUp() override
    {
        test_reset_platform();
        module = LoadLibraryA("xinput1_4.dll");
        ASSERT_NE(module, nullptr);
        get_state = look_up<get_state_call>(module, "XInputGetState");
        set_state = look_up<set_state_call>(module, "XInputSetState");
    }
    void TearDown() override { FreeLibrary(module); }

    // Uses EXPECT because gtest's ASSERT macros cannot stand in a function that returns a value; a
    // failed read is reported and the test goes on.
    XINPUT_GAMEPAD state_of(DWORD user, DWORD *packet = nullptr)
    {
        XINPUT_STATE s{};
        EXPECT_EQ(get_state(user, &s), (DWORD)ERROR_SUCCESS) << "user " << user;
        if (packet != nullptr) *packet = s.dwPacketNumber;
        return s.Gamepad;
    }
};

TEST_F(xinput_test, a_pad_reads_as_xinput_reads_it)
{
    XINPUT_STATE s{};
    EXPECT_EQ(get_state(0, &s), (DWORD)ERROR_DEVICE_NOT_CONNECTED);
    // User indexes run from 0 to 3. No pad is plugged in yet, so these two lines also show that
    // bad arguments are reported ahead of a missing pad.
    EXPECT_EQ(get_state(4, &s), (DWORD)ERROR_BAD_ARGUMENTS);
    EXPECT_EQ(get_state(0, nullptr), (DWORD)ERROR_BAD_ARGUMENTS);
    const int pad = test_plug_in_pad();
    ASSERT_GE(pad, 0);

    // buttons | sticks (y up) | triggers, set and read back
    const struct {
        WORD buttons;
        // The extremes used are 32767 and -32767, each the other's negation, so turning y round
        // keeps them exact; -32768 has no positive counterpart in a SHORT.
        SHORT lx, ly, rx, ry;
        BYTE lt, rt;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_RIGHT_SHOULDER, 0, 0, 0, 0, 0, 0},
        {XINPUT_GAMEPAD_START | XINPUT_GAMEPAD_BACK | XINPUT_GAMEPAD_X | XINPUT_GAMEPAD_Y | XINPUT_GAMEPAD_B, 0, 0, 0,
         0, 0, 0},
        {XINPUT_GAMEPAD_DPAD_DOWN | XINPUT_GAMEPAD_DPAD_LEFT | XINPUT_GAMEPAD_DPAD_RIGHT |
             XINPUT_GAMEPAD_LEFT_SHOULDER | XINPUT_GAMEPAD_LEFT_THUMB | XINPUT_GAMEPAD_RIGHT_THUMB,
         0, 0, 0, 0, 0, 0},
        {0, 32767, 32767, -32767, -32767, 0, 0},
        {0, -12000, 20000, 5000, -30000, 0, 0},
        {0, 0, 0, 0, 0, 255, 128},
    };
    for (const auto &c : cases) {
        test_pad_buttons(pad, c.buttons);
        test_pad_sticks(pad, c.lx, c.ly, c.rx, c.ry);
        test_pad_triggers(pad, c.lt, c.rt);
        const XINPUT_GAMEPAD g = state_of(0);
        EXPECT_EQ(g.wButtons, c.buttons);
        EXPECT_EQ(g.sThumbLX, c.lx);
        EXPECT_EQ(g.sThumbLY, c.ly);
        EXPECT_EQ(g.sThumbRX, c.rx);
        EXPECT_EQ(g.sThumbRY, c.ry);
        // SDL's triggers have 128 steps for XInput's 256.
        EXPECT_NEAR(g.bLeftTrigger, c.lt, 1);
        EXPECT_NEAR(g.bRightTrigger, c.rt, 1);
    }

    // The packet number moves when the pad changes, and only then.
    DWORD first = 0, second = 0, third = 0;
    state_of(0, &first);
    state_of(0, &second);
    EXPECT_EQ(first, second);
    // The last row left the buttons at 0, so pressing A is a real change.
    test_pad_buttons(pad, XINPUT_GAMEPAD_A);
    state_of(0, &third);
    EXPECT_NE(third, second);

    test_unplug_pad(pad);
    EXPECT_EQ(get_state(0, &s), (DWORD)ERROR_DEVICE_NOT_CONNECTED);
}

TEST_F(xinput_test, pads_keep_their_index_while_others_come_and_go_and_take_rumble)
{
    int pads[5];
    // The first four pads become users 0 to 3 in plugging order, which the checks on pads[1] and
    // pads[2] rely on.
    for (int &p : pads) ASSERT_GE(p = test_plug_in_pad(), 0);
    // Four users; the fifth pad waits for a free index.
    XINPUT_STATE s{};
    for (DWORD user = 0; user < 4; ++user) EXPECT_EQ(get_state(user, &s), (DWORD)ERROR_SUCCESS) << user;
    test_pad_buttons(pads[2], XINPUT_GAMEPAD_Y);
    EXPECT_EQ(state_of(2).wButtons, (WORD)XINPUT_GAMEPAD_Y);

    test_unplug_pad(pads[1]);
    // Had the indexes closed up, user 2 would now be pads[3], which has no button pressed.
    EXPECT_EQ(state_of(2).wButtons, (WORD)XINPUT_GAMEPAD_Y) << "pad 2 moved when pad 1 went";
    // The waiting fifth takes the free index 1.
    test_pad_buttons(pads[4], XINPUT_GAMEPAD_B);
    EXPECT_EQ(state_of(1).wButtons, (WORD)XINPUT_GAMEPAD_B);

    // The first field drives the low-frequency motor, the second the high; unequal values would
    // show them swapped.
    XINPUT_VIBRATION v{40000, 20000};
    EXPECT_EQ(set_state(2, &v), (DWORD)ERROR_SUCCESS);
    WORD low = 0, high = 0;
    test_pad_rumble(pads[2], &low, &high);
    EXPECT_EQ(low, 40000);
    EXPECT_EQ(high, 20000);
    v = XINPUT_VIBRATION{};
    EXPECT_EQ(set_state(2, &v), (DWORD)ERROR_SUCCESS);
    test_pad_rumble(pads[2], &low, &high);
    EXPECT_EQ(low | high, 0);
    test_unplug_pad(pads[2]);
    // The fifth pad already took index 1, so none is waiting to fill index 2.
    EXPECT_EQ(set_state(2, &v), (DWORD)ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(set_state(2, nullptr), (DWORD)ERROR_BAD_ARGUMENTS);
}

TEST(pads, open_falls_back_from_module_to_module_and_starts_without_any)
{
    // hidden modules | the module in use
    const struct {
        // Entries a row does not fill are null and are skipped below.
        const char *hidden[3];
        const char *module;
    } cases[] = {
        {{}, "xinput1_4.dll"},
        {{"xinput1_4.dll"}, "xinput1_3.dll"},
        {{"xinput1_4.dll", "xinput1_3.dll"}, "xinput9_1_0.dll"},
        {{"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"}, ""},
    };
    for (const auto &c : cases) {
        test_reset_platform();
        for (const char *name : c.hidden)
            if (name != nullptr) test_hide_module(name);
        EXPECT_EQ(open_pads(), *c.module != '\0') << c.module;
        // With every module hidden the name must be an empty string, not null.
        EXPECT_STREQ(pads_module(), c.module);
        EXPECT_FALSE(read_pad(0).connected) << c.module;
        rumble_pad(0, 1000, 1000, 100);  // nothing to rumble: no harm
        // The last row also closes after an open that failed.
        close_pads();
    }
}

TEST(pads, a_rumble_stops_when_its_time_is_up)
{
    test_reset_platform();
    ASSERT_TRUE(open_pads());
    // Plugged in after open_pads, so the pad must be found while the module is already in use.
    const int pad = test_plug_in_pad();
    ASSERT_GE(pad, 0);
    test_pad_buttons(pad, XINPUT_GAMEPAD_X);
    const pad_state state = read_pad(0);
    EXPECT_TRUE(state.connected);
    EXPECT_EQ(state.buttons, (WORD)XINPUT_GAMEPAD_X);

    rumble_pad(0, 30000, 12000, 40);
    WORD low = 0, high = 0;
    // Called well before the 40 ms are up, this must leave the motors running.
    stop_rumble_when_due();
    test_pad_rumble(pad, &low, &high);
    EXPECT_EQ(low, 30000);
    EXPECT_EQ(high, 12000);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    stop_rumble_when_due();
    test_pad_rumble(pad, &low, &high);
    EXPECT_EQ(low | high, 0);

    // Closed while it rumbles, the pad is left still.
    rumble_pad(0, 30000, 12000, 10000);
    // Ten seconds are far from over, so only the closing can have stilled the motors.
    close_pads();
    test_pad_rumble(pad, &low, &high);
    EXPECT_EQ(low | high, 0);
    // The virtual pad belongs to the test and outlives close_pads, which is why its rumble could
    // still be read.
    test_unplug_pad(pad);
}

}  // namespace
