// Virtual pads for tests (platform/testing.h): SDL's virtual joysticks,
// shaped as game controllers, plugged into this process. This file needs
// SDL alone, so that a library preloaded into a program can carry it too.
#include "platform/testing.h"

#include <SDL.h>

namespace {

struct virtual_pad {
    bool plugged;
    SDL_JoystickID id;
    SDL_Joystick *joystick;
    WORD rumble_low, rumble_high;
};

constexpr int max_pads = 8;
virtual_pad pads[max_pads];

// The controller's buttons in SDL's order; a virtual joystick's button i
// is the i-th button its mask names, so with every bit from 0 to 14 set
// button i is SDL_GameControllerButton i.
constexpr int pad_buttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;

const struct {
    WORD xinput;
    SDL_GameControllerButton button;
} buttons_of[] = {
    {XINPUT_GAMEPAD_A, SDL_CONTROLLER_BUTTON_A},
    {XINPUT_GAMEPAD_B, SDL_CONTROLLER_BUTTON_B},
    {XINPUT_GAMEPAD_X, SDL_CONTROLLER_BUTTON_X},
    {XINPUT_GAMEPAD_Y, SDL_CONTROLLER_BUTTON_Y},
    {XINPUT_GAMEPAD_BACK, SDL_CONTROLLER_BUTTON_BACK},
    {XINPUT_GAMEPAD_START, SDL_CONTROLLER_BUTTON_START},
    {XINPUT_GAMEPAD_LEFT_THUMB, SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {XINPUT_GAMEPAD_RIGHT_THUMB, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {XINPUT_GAMEPAD_LEFT_SHOULDER, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {XINPUT_GAMEPAD_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {XINPUT_GAMEPAD_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {XINPUT_GAMEPAD_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {XINPUT_GAMEPAD_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

int SDLCALL record_rumble(void *userdata, Uint16 low, Uint16 high)
{
    virtual_pad &pad = *static_cast<virtual_pad *>(userdata);
    pad.rumble_low = low;
    pad.rumble_high = high;
    return 0;
}

virtual_pad *pad_at(int pad)
{
    if (pad < 0 || pad >= max_pads || !pads[pad].plugged)
        return nullptr;
    return &pads[pad];
}

// XInput's y grows upwards, SDL's downwards.
Sint16 downwards(SHORT value) { return value == -32768 ? 32767 : static_cast<Sint16>(-value); }

// A trigger of a virtual pad is a whole axis that SDL maps to its trigger's
// range: -32768 is let go, 32767 pressed all the way.
Sint16 trigger_axis(BYTE value) { return static_cast<Sint16>(value * 65535 / 255 - 32768); }

void set_triggers(virtual_pad &p, BYTE left, BYTE right)
{
    SDL_JoystickSetVirtualAxis(p.joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, trigger_axis(left));
    SDL_JoystickSetVirtualAxis(p.joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, trigger_axis(right));
}

}  // namespace

int test_plug_in_pad()
{
    int pad = 0;
    while (pad < max_pads && pads[pad].plugged)
        pad++;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (pad == max_pads || SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return -1;
    virtual_pad &p = pads[pad];
    p = virtual_pad{};
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = pad_buttons;
    desc.button_mask = (1u << pad_buttons) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "uda test pad";
    desc.userdata = &p;
    desc.Rumble = record_rumble;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0)
        return -1;
    p.joystick = SDL_JoystickOpen(device);
    if (p.joystick == nullptr) {
        SDL_JoystickDetachVirtual(device);
        return -1;
    }
    p.id = SDL_JoystickInstanceID(p.joystick);
    p.plugged = true;
    // Plugged in with the triggers let go.
    set_triggers(p, 0, 0);
    return pad;
}

void test_pad_buttons(int pad, WORD buttons)
{
    virtual_pad *p = pad_at(pad);
    if (p == nullptr)
        return;
    for (const auto &b : buttons_of)
        SDL_JoystickSetVirtualButton(p->joystick, b.button, (buttons & b.xinput) ? SDL_PRESSED : SDL_RELEASED);
}

void test_pad_sticks(int pad, SHORT left_x, SHORT left_y, SHORT right_x, SHORT right_y)
{
    virtual_pad *p = pad_at(pad);
    if (p == nullptr)
        return;
    SDL_JoystickSetVirtualAxis(p->joystick, SDL_CONTROLLER_AXIS_LEFTX, left_x);
    SDL_JoystickSetVirtualAxis(p->joystick, SDL_CONTROLLER_AXIS_LEFTY, downwards(left_y));
    SDL_JoystickSetVirtualAxis(p->joystick, SDL_CONTROLLER_AXIS_RIGHTX, right_x);
    SDL_JoystickSetVirtualAxis(p->joystick, SDL_CONTROLLER_AXIS_RIGHTY, downwards(right_y));
}

void test_pad_triggers(int pad, BYTE left, BYTE right)
{
    if (virtual_pad *p = pad_at(pad))
        set_triggers(*p, left, right);
}

void test_unplug_pad(int pad)
{
    virtual_pad *p = pad_at(pad);
    if (p == nullptr)
        return;
    SDL_JoystickClose(p->joystick);
    // Device indices move as pads come and go: the pad is found by its id.
    for (int device = 0; device < SDL_NumJoysticks(); device++)
        if (SDL_JoystickGetDeviceInstanceID(device) == p->id)
            SDL_JoystickDetachVirtual(device);
    p->plugged = false;
}

void test_pad_rumble(int pad, WORD *low, WORD *high)
{
    virtual_pad *p = pad_at(pad);
    *low = p != nullptr ? p->rumble_low : 0;
    *high = p != nullptr ? p->rumble_high : 0;
}
