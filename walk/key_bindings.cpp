/*
 * Holds the live table of bound inputs, a row of slots per action, and answers lookups from slot
 * to input and from press to action. The table fills itself from the defaults on first use, since
 * the lookups and changes reach it through slots_of. bind_input changes one slot and trades inputs
 * with the action that held the new one, while bind_from_file replaces a whole action's inputs and
 * takes them from others without exchange. Actions conflict only when their places overlap, so one
 * key may serve different actions in different places.
 */
#include "walk/key_bindings.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int most_actions = 128;
// Indexed by the action's row in walk_actions, so that table may not outgrow most_actions.
walk_input bound[most_actions][action_inputs];
bool bound_set = false;

void set_defaults()
{
    for (int a = 0; a < walk_action_count; ++a)
        for (int s = 0; s < action_inputs; ++s)
            bound[a][s] = walk_actions[a].defaults[s];
    bound_set = true;
}

// The pointer is to the live slots: writing through it changes the binding at once.
walk_input *slots_of(int action)
{
    if (!bound_set)
        set_defaults();
    return bound[action];
}

bool kept_slot(int action, int slot) { return slot == 0 && (walk_actions[action].flags & first_kept); }

}  // namespace

static_assert(action_inputs >= 1);

walk_input bound_input(int action, int slot)
{
    if (action < 0 || action >= walk_action_count || slot < 0 || slot >= action_inputs)
        return no_input;
    return slots_of(action)[slot];
}

// Rows are tried in table order and the first match wins. Modifiers must match exactly, so Ctrl+Z
// does not set off an action bound to plain Z.
int action_of_press(const key_press &press, unsigned char place)
{
    for (int a = 0; a < walk_action_count; ++a) {
        if (!(walk_actions[a].places & place))
            continue;
        for (int s = 0; s < action_inputs; ++s)
            if (press_is(slots_of(a)[s], press))
                return a;
    }
    return -1;
}

bool binding_changeable(int action, int slot)
{
    return action >= 0 && action < walk_action_count && slot >= 0 && slot < action_inputs &&
           !(walk_actions[action].flags & fixed_inputs) && !kept_slot(action, slot);
}

int binding_holder(int action, const walk_input &input)
{
    // Empty slots compare equal, so without this an unbound slot elsewhere would count as a
    // holder.
    if (input.kind == input_none)
        return -1;
    for (int a = 0; a < walk_action_count; ++a) {
        if (a == action || !(walk_actions[a].places & walk_actions[action].places))
            continue;
        for (int s = 0; s < action_inputs; ++s)
            if (slots_of(a)[s] == input)
                return a;
    }
    return -1;
}

bind_outcome bind_input(int action, int slot, const walk_input &input)
{
    if (!binding_changeable(action, slot))
        return bind_fixed;
    walk_input *mine = slots_of(action);
    // Already this slot's, or another of this action's: it moves here.
    for (int s = 0; s < action_inputs; ++s)
        if (s != slot && input.kind != input_none && mine[s] == input) {
            mine[s] = mine[slot];
            mine[slot] = input;
            return bind_done;
        }
    const int holder = binding_holder(action, input);
    if (holder >= 0) {
        walk_input *theirs = slots_of(holder);
        int held_in = 0;
        // binding_holder has just found the input in one of these slots, so the search ends inside
        // the row.
        while (!(theirs[held_in] == input))
            ++held_in;
        // Checked before either side is written, so a refusal leaves both actions as they were.
        if (!binding_changeable(holder, held_in))
            return bind_kept;
        theirs[held_in] = mine[slot];
        mine[slot] = input;
        return bind_swapped;
    }
    mine[slot] = input;
    return bind_done;
}

bool bind_from_file(int action, const walk_input *inputs, int count, const bool taken_from_file[])
{
    if (action < 0 || action >= walk_action_count || (walk_actions[action].flags & fixed_inputs))
        return false;
    // The kept input stays in its slot whether the line names it or not.
    walk_input wanted[action_inputs];
    int wanted_count = 0;
    for (int i = 0; i < count; ++i) {
        if (kept_slot(action, 0) && inputs[i] == slots_of(action)[0])
            continue;
        for (int j = 0; j < wanted_count; ++j)
            if (wanted[j] == inputs[i])
                return false;
        int room = 0;
        for (int s = 0; s < action_inputs; ++s)
            room += binding_changeable(action, s);
        // Room counts only changeable slots: with two slots and the first kept it is 1, so a
        // second new input is refused. This also keeps wanted from overflowing.
        if (wanted_count == room || inputs[i].kind == input_none)
            return false;
        wanted[wanted_count++] = inputs[i];
    }
    // Each from the actions that hold it by default where this one acts,
    // not from one the file gave it to, nor from a slot that may not change.
    for (int pass = 0; pass < 2; ++pass)
        for (int b = 0; b < walk_action_count; ++b) {
            if (b == action || !(walk_actions[b].places & walk_actions[action].places))
                continue;
            for (int i = 0; i < wanted_count; ++i)
                for (int s = 0; s < action_inputs; ++s) {
                    if (!(slots_of(b)[s] == wanted[i]))
                        continue;
                    // Pass 0 only checks and pass 1 only clears; a single pass could empty some
                    // slots before meeting the input that must be refused.
                    if (pass == 0 && (taken_from_file[b] || !binding_changeable(b, s)))
                        return false;
                    if (pass == 1)
                        slots_of(b)[s] = no_input;
                }
        }
    // The new inputs fill the changeable slots in order and the leftover ones are emptied, so a
    // count of 0 unbinds all but a kept input.
    walk_input *mine = slots_of(action);
    for (int s = 0, next = 0; s < action_inputs; ++s)
        if (binding_changeable(action, s))
            mine[s] = next < wanted_count ? wanted[next++] : no_input;
    return true;
}

void default_bindings() { set_defaults(); }

bool bindings_are_default()
{
    for (int a = 0; a < walk_action_count; ++a)
        for (int s = 0; s < action_inputs; ++s)
            if (!(slots_of(a)[s] == walk_actions[a].defaults[s]))
                return false;
    return true;
}

const char *keys_text(int first, int count, char out[keys_text_size])
{
    out[0] = '\0';
    walk_input keys[16];
    int found = 0;
    for (int a = first; a < first + count && found < 16; ++a) {
        const walk_input input = bound_input(a, 0).kind != input_none ? bound_input(a, 0) : bound_input(a, 1);
        if (input.kind != input_none)
            keys[found++] = input;
    }
    // Keys 1, 2, 3 give "1-3", but 3, 2, 1 stay "3/2/1", and two keys are just joined. Unbound
    // actions were left out above, so they do not break a run.
    bool run = found >= 3;
    for (int i = 1; i < found && run; ++i)
        run = keys[i].code == keys[i - 1].code + 1 && keys[i].modifiers == keys[0].modifiers;
    char name[input_name_size], last[input_name_size];
    if (run) {
        snprintf(out, keys_text_size, "%s-%s", input_screen_name(keys[0], name),
                 input_screen_name(keys[found - 1], last));
        return out;
    }
    size_t used = 0;
    // snprintf returns the length it wanted, so used can pass the size when text is cut; the test
    // then stops the loop before the subtraction wraps.
    for (int i = 0; i < found && used < keys_text_size; ++i)
        used += static_cast<size_t>(
            snprintf(out + used, keys_text_size - used, "%s%s", i ? "/" : "", input_screen_name(keys[i], name)));
    return out;
}

const char *first_key_name(int action, char out[input_name_size])
{
    const walk_input input = bound_input(action, 0).kind != input_none ? bound_input(action, 0) : bound_input(action, 1);
    return input_file_name(input, out);
}

const char *action_keys_text(int action, char out[keys_text_size], int inputs)
{
    out[0] = '\0';
    size_t used = 0;
    char name[input_name_size];
    for (int s = 0; s < inputs && used < keys_text_size; ++s) {
        const walk_input input = bound_input(action, s);
        if (input.kind != input_none)
            used += static_cast<size_t>(
                snprintf(out + used, keys_text_size - used, "%s%s", used ? ", " : "", input_screen_name(input, name)));
    }
    return out;
}
