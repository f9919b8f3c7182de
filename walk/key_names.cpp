/*
 * Translates between bound inputs and text in both directions. Keys listed in the table take their
 * names from it; letters, digits and function keys are named from their codes, which works because
 * Windows gives letters and digits their ASCII codes. Writing puts the modifiers in a set order
 * before the key, while parsing takes them in whatever order and then looks up what follows the
 * last "+". Both directions share the same tables, so an entry added there is both written and
 * read.
 */
#include "walk/key_names.h"

#include <cstdio>
#include <cstring>

namespace {

// The first length characters of a and b the same but for letter case.
bool same_letters(const char *a, const char *b, size_t length)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Ends at a's terminator, so a text shorter than length counts as different.
    for (size_t i = 0; i < length; ++i)
        if (lower(a[i]) != lower(b[i]) || a[i] == '\0')
            return false;
    return true;
}

// Keys whose names are not their own character; letters, digits and F1-F12
// are named by rule below.
struct named_key {
    int code;
    const char *file_name;
    const char *screen_name;
};
// Searched before the naming rules, and both columns are accepted when reading, so a name must not
// appear under two codes: the first row would win.
constexpr named_key named_keys[] = {
    {VK_UP, "Up", "Up"},
    {VK_DOWN, "Down", "Down"},
    {VK_LEFT, "Left", "Left"},
    {VK_RIGHT, "Right", "Right"},
    {VK_PRIOR, "PageUp", "PgUp"},
    {VK_NEXT, "PageDown", "PgDn"},
    {VK_HOME, "Home", "Home"},
    {VK_END, "End", "End"},
    {VK_INSERT, "Insert", "Ins"},
    {VK_DELETE, "Delete", "Del"},
    {VK_BACK, "Backspace", "Bksp"},
    {VK_TAB, "Tab", "Tab"},
    {VK_RETURN, "Enter", "Enter"},
    {VK_ESCAPE, "Escape", "Esc"},
    {VK_SPACE, "Space", "Space"},
    {VK_OEM_MINUS, "Minus", "-"},
    {VK_OEM_PLUS, "Equals", "="},
    {VK_OEM_COMMA, "Comma", ","},
    {VK_OEM_PERIOD, "Period", "."},
    {VK_OEM_1, "Semicolon", ";"},
    {VK_OEM_2, "Slash", "Slash"},  // a "/" would read as the hints' "or"
    {VK_OEM_3, "Grave", "`"},
    {VK_OEM_4, "LeftBracket", "["},
    {VK_OEM_5, "Backslash", "\\"},
    {VK_OEM_6, "RightBracket", "]"},
    {VK_OEM_7, "Quote", "'"},
    {VK_LBUTTON, "LeftButton", "LMB"},
    {VK_RBUTTON, "RightButton", "RMB"},
    {VK_MBUTTON, "MiddleButton", "MMB"},
    // A pad's controls, its own names and not the keyboard's.
    {VK_GAMEPAD_A, "PadA", "PadA"},
    {VK_GAMEPAD_B, "PadB", "PadB"},
    {VK_GAMEPAD_X, "PadX", "PadX"},
    {VK_GAMEPAD_Y, "PadY", "PadY"},
    {VK_GAMEPAD_RIGHT_SHOULDER, "PadRB", "PadRB"},
    {VK_GAMEPAD_LEFT_SHOULDER, "PadLB", "PadLB"},
    {VK_GAMEPAD_LEFT_TRIGGER, "PadLT", "PadLT"},
    {VK_GAMEPAD_RIGHT_TRIGGER, "PadRT", "PadRT"},
    {VK_GAMEPAD_DPAD_UP, "PadUp", "PadUp"},
    {VK_GAMEPAD_DPAD_DOWN, "PadDown", "PadDown"},
    {VK_GAMEPAD_DPAD_LEFT, "PadLeft", "PadLeft"},
    {VK_GAMEPAD_DPAD_RIGHT, "PadRight", "PadRight"},
    {VK_GAMEPAD_MENU, "PadStart", "PadStart"},
    {VK_GAMEPAD_VIEW, "PadBack", "PadBack"},
    {VK_GAMEPAD_LEFT_THUMBSTICK_BUTTON, "PadLStick", "PadLS"},
    {VK_GAMEPAD_RIGHT_THUMBSTICK_BUTTON, "PadRStick", "PadRS"},
    {VK_GAMEPAD_LEFT_THUMBSTICK_UP, "LStickUp", "LSUp"},
    {VK_GAMEPAD_LEFT_THUMBSTICK_DOWN, "LStickDown", "LSDown"},
    {VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT, "LStickRight", "LSRight"},
    {VK_GAMEPAD_LEFT_THUMBSTICK_LEFT, "LStickLeft", "LSLeft"},
    {VK_GAMEPAD_RIGHT_THUMBSTICK_UP, "RStickUp", "RSUp"},
    {VK_GAMEPAD_RIGHT_THUMBSTICK_DOWN, "RStickDown", "RSDown"},
    {VK_GAMEPAD_RIGHT_THUMBSTICK_RIGHT, "RStickRight", "RSRight"},
    {VK_GAMEPAD_RIGHT_THUMBSTICK_LEFT, "RStickLeft", "RSLeft"},
};

struct modifier_name {
    unsigned char bit;
    const char *name;
};
// In the order they are written.
constexpr modifier_name modifier_names[] = {{press_ctrl, "Ctrl"}, {press_shift, "Shift"}, {press_alt, "Alt"}};

const named_key *named(int code)
{
    for (const named_key &k : named_keys)
        if (k.code == code)
            return &k;
    return nullptr;
}

bool by_rule(int code) { return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || (code >= VK_F1 && code <= VK_F12); }

const char *input_name(const walk_input &input, char out[input_name_size], bool screen)
{
    out[0] = '\0';
    // Past this test, a key missing from the table must be a letter, digit or function key, which
    // the branches below depend on.
    if (input.kind != input_key || !key_has_name(input.code))
        return out;
    char key[16];
    // The function keys' codes lie above the letters and digits, so one comparison tells them
    // apart: VK_F1 + 4 becomes "F5".
    if (const named_key *k = named(input.code))
        snprintf(key, sizeof key, "%s", screen ? k->screen_name : k->file_name);
    else if (input.code >= VK_F1)
        snprintf(key, sizeof key, "F%d", input.code - VK_F1 + 1);
    else
        snprintf(key, sizeof key, "%c", input.code);
    // The order is the table's, not the typed one: "shift+ctrl+z" comes back as "Ctrl+Shift+Z".
    // The three prefixes take 15 characters at most, so the size left stays positive.
    size_t used = 0;
    for (const modifier_name &m : modifier_names)
        if (input.modifiers & m.bit)
            used += static_cast<size_t>(snprintf(out + used, input_name_size - used, "%s+", m.name));
    snprintf(out + used, input_name_size - used, "%s", key);
    return out;
}

// The key of a name without modifiers, or -1.
int key_of_name(const char *name, size_t length)
{
    auto is = [&](const char *candidate) {
        return std::strlen(candidate) == length && same_letters(candidate, name, length);
    };
    // Either name will do, "PgUp" as well as "PageUp"; punctuation such as "-" is found here by
    // its screen name.
    for (const named_key &k : named_keys)
        if (is(k.file_name) || is(k.screen_name))
            return k.code;
    // Lower-case letters are raised because the virtual-key codes are those of the capitals.
    if (length == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 'A';
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return c;
    }
    if ((length == 2 || length == 3) && (name[0] == 'F' || name[0] == 'f')) {
        int number = 0;
        for (size_t i = 1; i < length; ++i) {
            if (name[i] < '0' || name[i] > '9')
                return -1;
            number = number * 10 + (name[i] - '0');
        }
        // The leading zero test turns away "F05", which would otherwise read as F5; "F0" and "F13"
        // fail the range.
        if (number >= 1 && number <= 12 && name[1] != '0')
            return VK_F1 + number - 1;
    }
    return -1;
}

}  // namespace

bool key_has_name(int code) { return by_rule(code) || named(code) != nullptr; }

const char *input_file_name(const walk_input &input, char out[input_name_size]) { return input_name(input, out, false); }

const char *input_screen_name(const walk_input &input, char out[input_name_size]) { return input_name(input, out, true); }

bool parse_input_name(const char *name, walk_input *input)
{
    unsigned char modifiers = 0;
    const char *rest = name;
    // "+" alone is no key of ours ("Equals" is), so every '+' ends a modifier.
    for (const char *plus; (plus = std::strchr(rest, '+')) != nullptr; rest = plus + 1) {
        // The length of the part before this "+". For the second one in "Ctrl++" it is 0, which
        // matches no modifier and is refused.
        const size_t length = static_cast<size_t>(plus - rest);
        unsigned char bit = 0;
        for (const modifier_name &m : modifier_names)
            if (std::strlen(m.name) == length && same_letters(m.name, rest, length))
                bit = m.bit;
        if (length == 7 && same_letters(rest, "Control", 7))
            bit = press_ctrl;
        // A repeated modifier is refused too, even as "Ctrl+Control+Z", since both words set the
        // same bit.
        if (bit == 0 || (modifiers & bit))
            return false;
        modifiers |= bit;
    }
    // A text ending in "+" leaves an empty rest, which names no key. The result is written only
    // after this check, so a failure leaves the caller's value alone.
    const int code = key_of_name(rest, std::strlen(rest));
    if (code < 0)
        return false;
    *input = key_input(code, modifiers);
    return true;
}
