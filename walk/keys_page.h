#pragma once
// The menu's Keys page: each action whose keys the player may choose, with
// them. Enter on one waits for a key; a key another action has is named,
// and swapped in only when pressed again. "Default keys" puts the table's
// back. Escape, and F10, stay where they are.
#include "shell/input_state.h"

extern bool keys_page_shown;
extern bool keys_page_waiting;  // Enter was pressed: the next key is the action's
extern int keys_page_choice;    // the line chosen: an action, then "Default keys", then "Back"

void open_keys_page();
void close_keys_page();
void keys_page_move(int by);
// Left and Right: which of the action's two keys Enter changes.
void keys_page_slot(int by);
void keys_page_enter();
// The press made while a key is awaited.
void keys_page_take(const key_press &press);

// The action on a line, -1 for "Default keys" and "Back".
int keys_page_action(int line);
int keys_page_line_count();

// The lines' place: keys_page_rows of them from keys_page_first_y down.
constexpr int keys_page_title_y = 224, keys_page_first_y = 204, keys_page_step = 11, keys_page_rows = 12;
constexpr int keys_page_left = 12, keys_page_right = 307, keys_page_keys_x = 170;
void draw_keys_page();
