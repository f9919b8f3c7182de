// The pads: XInput's two calls, looked up in the first module that loads.
#include "shell/pad.h"

#include <chrono>

typedef DWORD(WINAPI *get_state_call)(DWORD user, XINPUT_STATE *state);
typedef DWORD(WINAPI *set_state_call)(DWORD user, XINPUT_VIBRATION *vibration);

static const char *const modules[] = {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"};
static HMODULE module = nullptr;
static const char *module_name = "";
static get_state_call get_state = nullptr;
static set_state_call set_state = nullptr;
// When each pad's rumble is to stop, in steady-clock milliseconds; 0: still.
static double rumble_until[pad_count];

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
    if (module != nullptr)
        return true;
    for (const char *name : modules) {
        module = LoadLibraryA(name);
        if (module == nullptr)
            continue;
        get_state = look_up<get_state_call>("XInputGetState");
        set_state = look_up<set_state_call>("XInputSetState");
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
    if (get_state(static_cast<DWORD>(user), &state) != ERROR_SUCCESS)
        return pad_state{};
    const XINPUT_GAMEPAD &g = state.Gamepad;
    return {true, g.wButtons, g.bLeftTrigger, g.bRightTrigger, g.sThumbLX, g.sThumbLY, g.sThumbRX, g.sThumbRY};
}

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
