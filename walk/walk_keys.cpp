#include "walk/walk_keys.h"

#include "platform/platform.h"
#include "shell/input_state.h"
#include "walk/acts.h"
#include "walk/clock.h"
#include "walk/key_bindings.h"
#include "walk/keys_page.h"
#include "walk/map_tools.h"
#include "walk/overlays.h"
#include "walk/note_editor.h"
#include "walk/questions.h"
#include "walk/settings.h"
#include "walk/walk_frame.h"
#include "walk/walker.h"

namespace {

// The movement keys held down, in the order they were pressed: the last one
// moves, again each time its last move has been shown once it has been held
// longer than a tap; let go, the one pressed before it takes over. Whatever
// comes between (another key, a blocked move, the full map, a zoom switch)
// leaves them held. The keys' state now is the truth: a zoom switch's new
// window hears of no key held across it until the keyboard repeats.
constexpr double hold_repeat_ms = 300;
constexpr int most_held = 16;
struct held_key {
    int key;     // its virtual-key code, polled to see whether it is still down
    int action;  // what it does held
    double at;   // when it was pressed
};
held_key held[most_held];
int held_count;
unsigned losses_seen;  // keyboard losses that were not the walk's own zoom switches

void hold(int key, int action, double now)
{
    int kept = 0;
    for (int i = 0; i < held_count; ++i)
        if (held[i].key != key)
            held[kept++] = held[i];
    held_count = kept;
    if (held_count == most_held) {
        for (int i = 1; i < held_count; ++i)
            held[i - 1] = held[i];
        --held_count;
    }
    held[held_count++] = {key, action, now};
}

void let_go_of_released()
{
    // Another window took the keyboard: nothing held counts any more.
    if (keyboard_losses != losses_seen) {
        held_count = 0;
        losses_seen = keyboard_losses;
    }
    int kept = 0;
    for (int i = 0; i < held_count; ++i)
        if (key_pressed(held[i].key))
            held[kept++] = held[i];
    held_count = kept;
}

// A transfer keeps the loop away while the disk works, and the presses made
// meanwhile are all handed over before the next pass: the pass after a
// transfer drops them, but for those of actions that act after it.
bool drop_presses = false;

// Shift, Ctrl and Alt alone stand for nothing: they come with other keys.
bool modifier_key(int key) { return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU; }

act_outcome act(int action, double now, bool glide, unsigned press = 0, int key = 0)
{
    const act_outcome outcome = act_on(action, {walk_actions[action].value, now, glide, press, key});
    if (outcome == act_reopened) {
        losses_seen = keyboard_losses;  // the old window's going took the keyboard, not another program
        return act_done;
    }
    // The loop waited for the disk: the frame rate starts over.
    if (outcome == act_transferred)
        restart_frame_rate();
    return outcome;
}

}  // namespace


bool walk_escape_quits() { return false; }

bool walk_close_quits() { return quit_or_ask(); }

bool apply_walk_keys()
{
    const double now = clock_ms();
    take_settings_in_force();
    bool transferred = false;
    // Actions that act once a transfer is over, each once, in the order of
    // their last press.
    constexpr int most_late = 16;
    struct late_act {
        int action, key;
    } late[most_late];
    int late_count = 0;
    int pressed_move = -1;
    follow_map_pointer();
    if (note_list_shown() && !drop_presses)
        take_note_list_letters();
    for (key_press press; take_press(&press);) {
        // The note editor takes what was typed before this press; while it
        // stays open, the press types too, and stands only for the actions
        // that act anywhere.
        if (note_editor_open() && !drop_presses)
            take_typed_note(press.number);
        if (modifier_key(press.key))
            continue;
        // A walk to a clicked cell stops at any key, which does nothing else.
        if (!drop_presses && !transferred && stop_walking_on_press())
            continue;
        // The Keys page waits for a key: this one is the action's.
        if (keys_page_waiting && !drop_presses && !transferred) {
            keys_page_take(press);
            continue;
        }
        const int action = action_of_press(press, current_place());
        if (!drop_presses && !transferred)
            question_heard(action);
        if (action < 0)
            continue;
        const walk_action &row = walk_actions[action];
        if (drop_presses || transferred) {
            if (row.flags & after_transfer) {
                int kept = 0;
                for (int i = 0; i < late_count; ++i)
                    if (late[i].action != action)
                        late[kept++] = late[i];
                late_count = kept;
                if (late_count < most_late)
                    late[late_count++] = {action, press.key};
            }
            continue;
        }
        if (row.flags & held_repeats) {
            hold(press.key, action, now);
            pressed_move = press.key;
        }
        const act_outcome outcome = act(action, now, false, press.number, press.key);
        if (outcome == act_window_lost)
            return false;
        transferred = transferred || outcome == act_transferred;
    }
    if (note_editor_open() && !drop_presses && !transferred)
        take_typed_note();
    drop_presses = transferred;
    for (int i = 0; i < late_count; ++i)
        if (act(late[i].action, now, false, 0, late[i].key) == act_window_lost)
            return false;

    if (!transferred)
        go_on_walking(now);
    keep_settings();

    let_go_of_released();
    if (held_count > 0 && !transferred && held[held_count - 1].key != pressed_move) {
        const held_key &last = held[held_count - 1];
        if ((walk_actions[last.action].places & current_place()) && now - last.at >= hold_repeat_ms &&
            !walker_moving(now))
            act(last.action, now, true);
    }
    return true;
}
