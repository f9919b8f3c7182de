#pragma once
// The inputs each action of the table is bound to now: the table's
// defaults at start, then what the settings file and the Keys page choose.
#include "walk/actions.h"

walk_input bound_input(int action, int slot);  // slot 0 .. action_inputs - 1

// The action a press stands for where the player is, -1 for none.
int action_of_press(const key_press &press, unsigned char place);

// Whether the action's slot may be changed: not for the table's fixed rows,
// nor the first slot of a row that keeps it (Escape, F10).
bool binding_changeable(int action, int slot);

// The action other than `action` that the input would be taken from: one
// bound to it that acts where `action` does. -1 for none.
int binding_holder(int action, const walk_input &input);

// What binding an input to an action's slot did.
enum bind_outcome {
    bind_done,
    bind_fixed,     // that slot may not change
    bind_kept,      // the input is another action's that may not lose it
    bind_swapped,   // the other action took this slot's old input in its place
};
// Binds the input to the slot; an action that held it where this one acts
// gets this slot's old input in exchange, unless it may not lose it.
// no_input clears the slot (not for a kept one).
bind_outcome bind_input(int action, int slot, const walk_input &input);

// The inputs the settings file gives an action, in place of its
// changeable ones (its kept input stays whether named or not), each taken
// from the actions that hold it by default where this one acts. False, and
// nothing changed, for a fixed row, an input named twice, more than its
// slots hold, or an input a kept slot or another line of the file
// (taken_from_file, by action) holds.
bool bind_from_file(int action, const walk_input *inputs, int count, const bool taken_from_file[]);

// The table's defaults again: all, or one action's.
void default_bindings();
bool bindings_are_default();

// "W/S" style: the first bound key of each action from first to first +
// count - 1, joined with '/', or as a run ("0-9", "F1-F4") when they are
// three or more keys in a row; "" when none is bound.
constexpr int keys_text_size = 64;
const char *keys_text(int first, int count, char out[keys_text_size]);
// The first input bound to the action, by the file's name ("Escape"), for
// the messages that tell of it; "" when none is.
const char *first_key_name(int action, char out[input_name_size]);
// Every input of one action (or its first `inputs`), the screen's names
// joined with ", ".
const char *action_keys_text(int action, char out[keys_text_size], int inputs = action_inputs);
