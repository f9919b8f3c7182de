/*
 * Holds back quitting, saving and loading until the same action comes a second time. The whole
 * state is asked_by: go_ahead_or_ask sets it when it asks and resets it when it lets an action
 * through, while question_heard and take_question_back drop it along with the message.
 */
#include "walk/questions.h"

#include <cstdio>

#include "walk/key_bindings.h"
#include "walk/map_slots.h"
#include "walk/message_line.h"

namespace {

int asked_by = -1;  // the action whose question stands

// The first key bound to the action, for the question's text.
const char *key_of(const char *action, char out[input_name_size]) { return first_key_name(action_named(action), out); }

// A transfer that took its stages held the loop; one refused at once held
// nothing.
act_outcome transfer(bool (*move)())
{
    return move() ? act_transferred : act_done;
}

}  // namespace

bool go_ahead_or_ask(int asker, bool anything_lost, const char *question)
{
    // Going ahead uses the answer up, so the next time something would be lost the question is
    // asked anew.
    if (!anything_lost || asked_by == asker) {
        asked_by = -1;
        return true;
    }
    asked_by = asker;
    say(question);
    return false;
}

void question_heard(int action)
{
    if (asked_by >= 0 && action != asked_by)
        take_question_back();
}

void take_question_back()
{
    // With no question standing the message line is left alone, so other messages are not wiped.
    if (asked_by < 0)
        return;
    asked_by = -1;
    clear_message();
}

bool quit_or_ask()
{
    char text[64], quit[input_name_size], save[input_name_size];
    snprintf(text, sizeof text, "Unsaved changes: %s again quits, %s saves", key_of("quit", quit), key_of("save", save));
    return go_ahead_or_ask(action_named("quit"), map_changed(), text);
}

act_outcome save_or_ask()
{
    char text[64], key[input_name_size];
    snprintf(text, sizeof text, "Map %d exists: %s again overwrites it", chosen_map, key_of("save", key));
    // With map 3 loaded, saving to slot 3 asks nothing, while saving to slot 5 asks if that slot
    // holds a map.
    if (!go_ahead_or_ask(action_named("save"), slot_holds_map(chosen_map) && loaded_map != chosen_map, text))
        return act_done;
    return save_now();
}

act_outcome load_or_ask()
{
    char text[64], key[input_name_size];
    snprintf(text, sizeof text, "Unsaved changes: %s again loads map %d", key_of("load", key), chosen_map);
    if (!go_ahead_or_ask(action_named("load"), map_changed(), text))
        return act_done;
    return load_now();
}

act_outcome save_now() { return transfer(save_chosen_map); }

act_outcome load_now() { return transfer(load_chosen_map); }
