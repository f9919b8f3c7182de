#pragma once
// What an action is bound to, and the names of those inputs: as the
// settings file writes them ("W", "PageUp", "Ctrl+Z") and as the screen
// shows them ("PgUp"), and back from the file's.
#include "shell/input_state.h"

// A key (or a mouse button: its virtual-key code) with the modifier keys
// that must be held with it (press_modifier bits). A pad's controls are
// keys too, Windows' VK_GAMEPAD_* codes (shell/pad.h), with no modifiers.
enum input_kind : unsigned char { input_none, input_key };
struct walk_input {
    input_kind kind;
    unsigned char code;
    unsigned char modifiers;
};
constexpr bool operator==(const walk_input &a, const walk_input &b)
{
    return a.kind == b.kind && (a.kind == input_none || (a.code == b.code && a.modifiers == b.modifiers));
}
constexpr walk_input no_input = {input_none, 0, 0};
constexpr walk_input key_input(int code, unsigned char modifiers = 0)
{
    return {input_key, static_cast<unsigned char>(code), modifiers};
}

// Whether a press of the key is the input: the modifiers exactly as held.
inline bool press_is(const walk_input &input, const key_press &press)
{
    return input.kind == input_key && input.code == press.key && input.modifiers == press.modifiers;
}

// Whether the key has a name, and so can be bound; the modifier keys
// themselves cannot.
bool key_has_name(int code);

// The file's name ("Shift+Delete"), the screen's ("Shift+Del"); "" for no
// input. Returns the text, which is out.
constexpr int input_name_size = 24;
const char *input_file_name(const walk_input &input, char out[input_name_size]);
const char *input_screen_name(const walk_input &input, char out[input_name_size]);

// Back from a name: the file's names and the screen's, any letter case,
// modifiers "Ctrl+", "Shift+", "Alt+" in any order. False for a name that
// is no key.
bool parse_input_name(const char *name, walk_input *input);
