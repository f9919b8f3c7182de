#pragma once
// The menu (F10): Resume, Save and Load with the slot, Settings, Help and
// Quit; its Keys page (keys_page.h) and its Settings page: zoom,
// fullscreen, wall texture, volume, sound on or off, where a click's walk
// is shown and which pad stick looks. The arrows and Enter, or the mouse, choose, each move and
// choice heard; Escape goes back a page, then closes it.
#include "walk/actions.h"

extern bool menu_shown;

// The lines of the page shown, for drawing and for tests.
enum menu_item : unsigned char {
    item_resume, item_save, item_load, item_settings, item_keys, item_help, item_quit,
    item_zoom, item_fullscreen, item_texture, item_volume, item_sound, item_walk_shown, item_sticks,
    item_back,
};
constexpr int menu_most_lines = 8;
int menu_lines(menu_item out[menu_most_lines]);
extern int menu_choice;  // the line chosen on the page shown

void open_menu();
void close_menu();
// Escape: the Settings page goes back to the first, the first closes.
void menu_back();
// The choice `by` lines on, round the page.
void menu_move(int by);
// Enter on the choice; Left and Right (by -1, +1) on its value.
act_outcome menu_enter(int key);
act_outcome menu_change(int by, int key);
// A click on a line chooses and enters it; elsewhere it does nothing.
act_outcome menu_click(int key);

// Where the lines are: the first at menu_first_y, each the next below.
constexpr int menu_first_y = 180, menu_line_step = 18;  // font_c
constexpr int menu_left = 88, menu_right = 231;
// The line under a frame point, -1 for none.
int menu_line_at(int frame_x, int frame_y);
// Each frame: the pointer moved over a line chooses it.
void menu_follow_pointer();
void draw_menu();
