// The pads: XInput's two calls, looked up in the first module that loads.
#include "shell/pad.h"

#include <algorithm>
#include <chrono>
#include <cmath>

// Both types carry XInput's WINAPI calling convention; a call through a pointer without it would
// upset the stack in a 32-bit build.
typedef DWORD(WINAPI *get_state_call)(DWORD user, XINPUT_STATE *state);
typedef DWORD(WINAPI *set_state_call)(DWORD user, XINPUT_VIBRATION *vibration);

static const char *const modules[] = {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"};
static HMODULE module = nullptr;
static const char *module_name = "";
// set_state may be null while get_state is not: the pads then read as usual, and the rumble
// functions return before using it.
static get_state_call get_state = nullptr;
static set_state_call set_state = nullptr;
// When each pad's rumble is to stop, in steady-clock milliseconds; 0: still.
static double rumble_until[pad_count];

// The steady clock does not jump when the system time is set, so a rumble's end and the wait
// before the next look keep their length.
static double now_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// GetProcAddress hands back a generic function: the module's documentation
// says which it is. Through void (*)() the cast says so without a warning.
template <typename call> static call look_up(const char *name)
{
    return reinterpret_cast<call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

bool open_pads()
{
    // A repeated call loads nothing more, so the one FreeLibrary in close_pads matches the one
    // LoadLibraryA kept here.
    if (module != nullptr)
        return true;
    for (const char *name : modules) {
        module = LoadLibraryA(name);
        if (module == nullptr)
            continue;
        get_state = look_up<get_state_call>("XInputGetState");
        set_state = look_up<set_state_call>("XInputSetState");
        // XInputGetState alone decides: a module that loads without it is released and the next
        // name is tried.
        if (get_state != nullptr) {
            module_name = name;
            return true;
        }
        FreeLibrary(module);
        module = nullptr;
    }
    return false;
}

const char *pads_module() { return module_name; }

pad_state read_pad(int user)
{
    XINPUT_STATE state{};
    if (get_state == nullptr || user < 0 || user >= pad_count)
        return pad_state{};
    // Any failure gives a state with connected false and every control at rest, which keys_of
    // turns into all keys let go.
    if (get_state(static_cast<DWORD>(user), &state) != ERROR_SUCCESS)
        return pad_state{};
    const XINPUT_GAMEPAD &g = state.Gamepad;
    return {true, g.wButtons, g.bLeftTrigger, g.bRightTrigger, g.sThumbLX, g.sThumbLY, g.sThumbRX, g.sThumbRY};
}

// Calls set_state without a test, so each caller checks it for null first.
static void set_motors(int user, WORD low, WORD high)
{
    XINPUT_VIBRATION vibration{};
    vibration.wLeftMotorSpeed = low;
    vibration.wRightMotorSpeed = high;
    set_state(static_cast<DWORD>(user), &vibration);
}

void rumble_pad(int user, WORD low, WORD high, int milliseconds)
{
    if (set_state == nullptr || user < 0 || user >= pad_count)
        return;
    set_motors(user, low, high);
    // The newest call replaces both speeds and end: 200 ms asked at 1000, then 50 ms at 1100,
    // stops at 1150. A length of zero or less counts as 1 ms.
    rumble_until[user] = now_ms() + (milliseconds > 0 ? milliseconds : 1);
}

void stop_rumble_when_due()
{
    if (set_state == nullptr)
        return;
    const double now = now_ms();
    for (int user = 0; user < pad_count; ++user) {
        if (rumble_until[user] == 0 || now < rumble_until[user])
            continue;
        set_motors(user, 0, 0);
        rumble_until[user] = 0;
    }
}

void close_pads()
{
    if (module == nullptr)
        return;
    // The motors must be stopped before FreeLibrary, while set_state still points into a loaded
    // module.
    for (int user = 0; user < pad_count; ++user)
        if (rumble_until[user] != 0 && set_state != nullptr) {
            set_motors(user, 0, 0);
            rumble_until[user] = 0;
        }
    FreeLibrary(module);
    module = nullptr;
    module_name = "";
    get_state = nullptr;
    set_state = nullptr;
}

// ---- the controls as keys ------------------------------------------------------

static constexpr int pad_key_count = last_pad_key - first_pad_key + 1;
// Indexed by pad, then by key code less first_pad_key. It holds the result of the last read, which
// gives both the presses and the threshold that past applies next.
static bool keys_down[pad_count][pad_key_count];
static pad_state last_read[pad_count];
static double looked_for_at[pad_count];  // when a pad not plugged in was last looked for
static int last_used = -1;
static constexpr double look_again_ms = 500;

static const struct {
    WORD button;
    int key;
} button_keys[] = {
    {XINPUT_GAMEPAD_A, VK_GAMEPAD_A},
    {XINPUT_GAMEPAD_B, VK_GAMEPAD_B},
    {XINPUT_GAMEPAD_X, VK_GAMEPAD_X},
    {XINPUT_GAMEPAD_Y, VK_GAMEPAD_Y},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, VK_GAMEPAD_RIGHT_SHOULDER},
    {XINPUT_GAMEPAD_LEFT_SHOULDER, VK_GAMEPAD_LEFT_SHOULDER},
    {XINPUT_GAMEPAD_DPAD_UP, VK_GAMEPAD_DPAD_UP},
    {XINPUT_GAMEPAD_DPAD_DOWN, VK_GAMEPAD_DPAD_DOWN},
    {XINPUT_GAMEPAD_DPAD_LEFT, VK_GAMEPAD_DPAD_LEFT},
    {XINPUT_GAMEPAD_DPAD_RIGHT, VK_GAMEPAD_DPAD_RIGHT},
    {XINPUT_GAMEPAD_START, VK_GAMEPAD_MENU},
    {XINPUT_GAMEPAD_BACK, VK_GAMEPAD_VIEW},
    {XINPUT_GAMEPAD_LEFT_THUMB, VK_GAMEPAD_LEFT_THUMBSTICK_BUTTON},
    {XINPUT_GAMEPAD_RIGHT_THUMB, VK_GAMEPAD_RIGHT_THUMBSTICK_BUTTON},
};

// A stick counts as a key pushed half-way, and as let go under a third of
// the way, so that a thumb resting near the line does not flicker; only its
// stronger axis counts, so a diagonal is one direction.
static constexpr int stick_press = 16384, stick_let_go = 10923;
static constexpr int trigger_press = 128, trigger_let_go = 64;

static bool sticks_swapped = false;

// Between the two limits the old state stands: a trigger at 100 stays down if it was down (100 >=
// 64) but does not go down anew (100 < 128).
static bool past(int value, bool was_down, int press, int let_go)
{
    return value >= (was_down ? let_go : press);
}

// Negative values are mirrored as -(v + 1), so -32768 becomes 32767 and both directions have the
// same range.
static void stick_keys(const bool *was, bool *now, SHORT x, SHORT y, int up_key)
{
    // up, down, right, left follow each other in the codes
    const int ax = x < 0 ? -(x + 1) : x, ay = y < 0 ? -(y + 1) : y;
    // The axis is chosen before the thresholds, and a tie goes to up or down. With up held at y
    // 15000, moving x to 15500 lets go of up, yet right stays up because 15500 is under 16384.
    const bool vertical = ay >= ax;
    const int up = up_key - first_pad_key;
    now[up] = vertical && y > 0 && past(ay, was[up], stick_press, stick_let_go);
    now[up + 1] = vertical && y < 0 && past(ay, was[up + 1], stick_press, stick_let_go);
    now[up + 2] = !vertical && x > 0 && past(ax, was[up + 2], stick_press, stick_let_go);
    now[up + 3] = !vertical && x < 0 && past(ax, was[up + 3], stick_press, stick_let_go);
}

static void keys_of(const pad_state &pad, const bool *was, bool *now)
{
    // Clearing first is what lets go of everything on an unplugged pad, as the return below leaves
    // the array so.
    for (int k = 0; k < pad_key_count; ++k)
        now[k] = false;
    if (!pad.connected)
        return;
    for (const auto &b : button_keys)
        now[b.key - first_pad_key] = (pad.buttons & b.button) != 0;
    const int left = VK_GAMEPAD_LEFT_TRIGGER - first_pad_key, right = VK_GAMEPAD_RIGHT_TRIGGER - first_pad_key;
    now[left] = past(pad.left_trigger, was[left], trigger_press, trigger_let_go);
    now[right] = past(pad.right_trigger, was[right], trigger_press, trigger_let_go);
    const bool swapped = sticks_swapped;
    stick_keys(was, now, swapped ? pad.right_x : pad.left_x, swapped ? pad.right_y : pad.left_y,
               VK_GAMEPAD_LEFT_THUMBSTICK_UP);
    stick_keys(was, now, swapped ? pad.left_x : pad.right_x, swapped ? pad.left_y : pad.right_y,
               VK_GAMEPAD_RIGHT_THUMBSTICK_UP);
}

// Finds presses by comparing each pad's new keys with those of the call before, so a held control
// is handed over once. The same control on two pads is handed over once for each.
void read_pad_keys(void (*press)(int virtual_key))
{
    const double now_time = now_ms();
    for (int user = 0; user < pad_count; ++user) {
        // Asking XInput about an empty slot can be slow, hence the wait. Skipping loses no
        // release: the read that found the pad gone already let go of its keys.
        if (!last_read[user].connected && now_time - looked_for_at[user] < look_again_ms)
            continue;
        last_read[user] = read_pad(user);
        if (!last_read[user].connected)
            looked_for_at[user] = now_time;
        bool now[pad_key_count];
        keys_of(last_read[user], keys_down[user], now);
        for (int k = 0; k < pad_key_count; ++k) {
            const bool went_down = now[k] && !keys_down[user][k];
            // Stored before press is called, so that pad_key_down already answers true for this
            // key inside the callback.
            keys_down[user][k] = now[k];
            if (went_down) {
                last_used = user;
                press(first_pad_key + k);
            }
        }
    }
}

bool pad_key_down(int virtual_key)
{
    // The range test also guards the index below: any other code would fall outside the row.
    if (!is_pad_key(virtual_key))
        return false;
    for (const auto &pad : keys_down)
        if (pad[virtual_key - first_pad_key])
            return true;
    return false;
}

bool any_pad_key_down()
{
    for (int key = first_pad_key; key <= last_pad_key; ++key)
        if (pad_key_down(key))
            return true;
    return false;
}

int last_pad_used() { return last_used; }

void pad_look_stick(float *x, float *y)
{
    *x = *y = 0;
    // The pad last used first, then any other that is plugged in.
    for (int i = 0; i < pad_count; ++i) {
        // With pad 2 last used the order is 2, 3, 0, 1; before any press it starts at 0. The
        // sticks are those of the last read_pad_keys, not read afresh.
        const pad_state &pad = last_read[((last_used < 0 ? 0 : last_used) + i) % pad_count];
        const float stick_x = sticks_swapped ? pad.left_x : pad.right_x;
        const float stick_y = sticks_swapped ? pad.left_y : pad.right_y;
        const float dead = sticks_swapped ? XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE : XINPUT_GAMEPAD_RIGHT_THUMB_DEADZONE;
        // The length of both axes together makes the dead zone a circle, so the direction is kept
        // when the stick is scaled.
        const float size = std::sqrt(stick_x * stick_x + stick_y * stick_y);
        // Leaving here at rest also keeps the division by size below from meeting zero. With a
        // dead zone of 8689, a stick at 20000, 0 gives 11311 / 24078, about 0.47.
        if (!pad.connected || size <= dead)
            continue;
        // From the dead zone's edge to the rim, 0 to 1, so the look starts smoothly.
        const float scale = std::min(1.0f, (size - dead) / (32767.0f - dead)) / size;
        *x = stick_x * scale;
        *y = stick_y * scale;
        return;
    }
}

// pad_look_stick follows the new setting at once, the stick keys from the next read_pad_keys.
void swap_pad_sticks(bool swapped) { sticks_swapped = swapped; }
bool pad_sticks_swapped() { return sticks_swapped; }
