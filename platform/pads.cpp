// Modules and XInput: LoadLibraryA knows the XInput modules, whose
// XInputGetState and XInputSetState answer over SDL's game controllers.
// The first four pads plugged in take the user indices 0-3, each keeping
// its index until it is unplugged, as XInput hands them out.
#include "platform/layer_internal.h"

#include <SDL.h>

#include <cstring>
#include <strings.h>

static SDL_GameController *pad_slots[XUSER_MAX_COUNT];
static XINPUT_GAMEPAD last_state[XUSER_MAX_COUNT];
static DWORD packet_numbers[XUSER_MAX_COUNT];
static bool pads_started = false;

static bool start_pads()
{
    if (pads_started)
        return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // XInput reads a pad whether or not the program's window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The pads are read when XInputGetState asks, not on every event pump,
    // and no joystick events pile up in a queue nobody reads.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    pads_started = true;
    return true;
}

static void stop_pads()
{
    if (!pads_started)
        return;
    for (int i = 0; i < XUSER_MAX_COUNT; i++) {
        if (pad_slots[i] != nullptr)
            SDL_GameControllerClose(pad_slots[i]);
        pad_slots[i] = nullptr;
        last_state[i] = XINPUT_GAMEPAD{};
        packet_numbers[i] = 0;
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pads_started = false;
}

static bool in_a_slot(SDL_JoystickID id)
{
    for (SDL_GameController *pad : pad_slots)
        if (pad != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id)
            return true;
    return false;
}

// Unplugged pads free their index; new ones take the lowest free.
static void update_pads()
{
    SDL_GameControllerUpdate();
    for (int i = 0; i < XUSER_MAX_COUNT; i++) {
        if (pad_slots[i] != nullptr && !SDL_GameControllerGetAttached(pad_slots[i])) {
            SDL_GameControllerClose(pad_slots[i]);
            pad_slots[i] = nullptr;
        }
    }
    const int devices = SDL_NumJoysticks();
    for (int device = 0; device < devices; device++) {
        if (!SDL_IsGameController(device) || in_a_slot(SDL_JoystickGetDeviceInstanceID(device)))
            continue;
        int free_slot = 0;
        while (free_slot < XUSER_MAX_COUNT && pad_slots[free_slot] != nullptr)
            free_slot++;
        if (free_slot == XUSER_MAX_COUNT)
            return;
        pad_slots[free_slot] = SDL_GameControllerOpen(device);
    }
}

static const struct {
    SDL_GameControllerButton button;
    WORD xinput;
} button_bits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
    {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
    {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
    {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
};

// SDL's sticks grow downwards, XInput's upwards; -32768 has no opposite.
static SHORT upwards(Sint16 sdl_value) { return sdl_value == -32768 ? 32767 : static_cast<SHORT>(-sdl_value); }

// SDL's triggers go from 0 to 32767, XInput's from 0 to 255.
static BYTE trigger(Sint16 sdl_value) { return sdl_value <= 0 ? 0 : static_cast<BYTE>(sdl_value >> 7); }

static XINPUT_GAMEPAD read_pad(SDL_GameController *pad)
{
    XINPUT_GAMEPAD state{};
    for (const auto &bit : button_bits)
        if (SDL_GameControllerGetButton(pad, bit.button))
            state.wButtons |= bit.xinput;
    state.bLeftTrigger = trigger(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    state.bRightTrigger = trigger(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    state.sThumbLX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    state.sThumbLY = upwards(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    state.sThumbRX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    state.sThumbRY = upwards(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    return state;
}

static bool same_state(const XINPUT_GAMEPAD &a, const XINPUT_GAMEPAD &b)
{
    return a.wButtons == b.wButtons && a.bLeftTrigger == b.bLeftTrigger && a.bRightTrigger == b.bRightTrigger &&
           a.sThumbLX == b.sThumbLX && a.sThumbLY == b.sThumbLY && a.sThumbRX == b.sThumbRX &&
           a.sThumbRY == b.sThumbRY;
}

// The pad of a user index, or why there is none.
static DWORD find_pad(DWORD user_index, const void *argument, SDL_GameController **pad)
{
    if (user_index >= XUSER_MAX_COUNT || argument == nullptr)
        return ERROR_BAD_ARGUMENTS;
    if (!pads_started)
        return ERROR_DEVICE_NOT_CONNECTED;
    update_pads();
    *pad = pad_slots[user_index];
    return *pad != nullptr ? ERROR_SUCCESS : ERROR_DEVICE_NOT_CONNECTED;
}

static DWORD WINAPI layer_XInputGetState(DWORD user_index, XINPUT_STATE *state)
{
    SDL_GameController *pad = nullptr;
    if (const DWORD error = find_pad(user_index, state, &pad))
        return error;
    const XINPUT_GAMEPAD now = read_pad(pad);
    // The packet number moves only when something changed.
    if (!same_state(now, last_state[user_index]))
        packet_numbers[user_index]++;
    last_state[user_index] = now;
    state->dwPacketNumber = packet_numbers[user_index];
    state->Gamepad = now;
    return ERROR_SUCCESS;
}

// XInput keeps a vibration until it is changed; SDL's rumble lasts at most
// its longest duration, about a minute.
static DWORD WINAPI layer_XInputSetState(DWORD user_index, XINPUT_VIBRATION *vibration)
{
    SDL_GameController *pad = nullptr;
    if (const DWORD error = find_pad(user_index, vibration, &pad))
        return error;
    const bool still = vibration->wLeftMotorSpeed == 0 && vibration->wRightMotorSpeed == 0;
    // A pad without motors takes the request all the same, as XInput's do.
    SDL_GameControllerRumble(pad, vibration->wLeftMotorSpeed, vibration->wRightMotorSpeed, still ? 0 : 0xFFFF);
    return ERROR_SUCCESS;
}

// ---- modules -----------------------------------------------------------------

struct module_record {
    const char *name;
    int references;
};
// Any of them answers for XInput; Windows has one or more of them.
static module_record xinput_modules[] = {{"xinput1_4.dll", 0}, {"xinput1_3.dll", 0}, {"xinput9_1_0.dll", 0}};

static module_record *module_of(HMODULE module)
{
    for (module_record &m : xinput_modules)
        if (reinterpret_cast<HMODULE>(&m) == module)
            return &m;
    return nullptr;
}

// A module's name as LoadLibraryA takes it: with or without its folder, in
// any case, with or without ".dll".
static bool names_module(LPCSTR file_name, const char *module)
{
    const char *base = file_name;
    for (const char *c = file_name; *c != '\0'; c++)
        if (*c == '\\' || *c == '/')
            base = c + 1;
    const size_t stem = strlen(module) - 4;
    return strcasecmp(base, module) == 0 || (strlen(base) == stem && strncasecmp(base, module, stem) == 0);
}

HMODULE LoadLibraryA(LPCSTR file_name)
{
    if (file_name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    for (module_record &m : xinput_modules) {
        if (!names_module(file_name, m.name))
            continue;
        if (layer_module_hidden(m.name) || !start_pads())
            break;
        m.references++;
        return reinterpret_cast<HMODULE>(&m);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

template <typename function> static FARPROC as_farproc(function f)
{
    // Through the one function type that converts to any other unwarned.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name)
{
    // A name below 65536 is an ordinal, which no module here exports by.
    if (module_of(module) == nullptr || reinterpret_cast<uintptr_t>(proc_name) < 0x10000) {
        SetLastError(module_of(module) == nullptr ? ERROR_MOD_NOT_FOUND : ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (strcmp(proc_name, "XInputGetState") == 0)
        return as_farproc(&layer_XInputGetState);
    if (strcmp(proc_name, "XInputSetState") == 0)
        return as_farproc(&layer_XInputSetState);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    module_record *m = module_of(module);
    if (m == nullptr || m->references == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    m->references--;
    int held = 0;
    for (const module_record &other : xinput_modules)
        held += other.references;
    if (held == 0)
        stop_pads();
    return TRUE;
}
