/*
 * Holds which page and which line of the menu are chosen, and turns keys, clicks and pointer moves
 * into changed settings or into calls that save, load or quit. The list menu_lines builds for the
 * page shown serves drawing, hit testing and choosing alike, so a line's number means the same in
 * all three. While the keys page is up, moves, Enter and value changes go to it, and it is drawn
 * instead of the menu. Actions hand an act_outcome back to the caller; for zoom, save and load it
 * comes from the function called.
 */
#include "walk/menu_screen.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "shell/input_state.h"
#include "shell/mixer.h"
#include "shell/pad.h"
#include "shell/render_window.h"
#include "shell/screen.h"
#include "text/text_draw.h"
#include "walk/help_screen.h"
#include "walk/keys_page.h"
#include "walk/map_slots.h"
#include "walk/map_tools.h"
#include "walk/questions.h"
#include "walk/walk_sounds.h"
#include "walk/hud_look.h"
#include "walk/zoom_switch.h"
#include "world/state.h"

bool menu_shown = false;
int menu_choice = 0;

namespace {

// Picks which of the two lists menu_lines gives. Opening the menu and changing pages set
// menu_choice along with it, since that number counts lines of the page shown.
bool settings_page = false;
constexpr int texture_count = 5;

constexpr unsigned char chosen_colour[3] = {255, 214, 120};
constexpr unsigned char line_colour[3] = {220, 224, 232};

void text_c(const char *text, int x, int y, const unsigned char rgb[3])
{
    // draw_text_c takes no text, so the words go into the shared text_line first.
    snprintf(text_line, sizeof text_line, "%s", text);
    draw_text_c(x, y, rgb[0], rgb[1], rgb[2]);
}

void line_text(menu_item item, char out[40])
{
    switch (item) {
    case item_resume: snprintf(out, 40, "Resume"); break;
    case item_save: snprintf(out, 40, "Save   < map %d >", chosen_map); break;
    case item_load: snprintf(out, 40, "Load   < map %d >", chosen_map); break;
    case item_settings: snprintf(out, 40, "Settings"); break;
    case item_keys: snprintf(out, 40, "Keys"); break;
    case item_help: snprintf(out, 40, "Help"); break;
    case item_quit: snprintf(out, 40, "Quit"); break;
    case item_zoom: snprintf(out, 40, "Zoom      < %d >", zoom_factor); break;
    case item_fullscreen: snprintf(out, 40, "Fullscreen %4s", fullscreen_shown ? "on" : "off"); break;
    // Counted from 0 inside and from 1 on the line: texture 0 reads < 1 >.
    case item_texture: snprintf(out, 40, "Walls     < %d >", texture_choice + 1); break;
    case item_volume: snprintf(out, 40, "Volume   < %2d >", mix_volume()); break;
    case item_sound: snprintf(out, 40, "Sound      %4s", mix_muted() ? "off" : "on"); break;
    case item_walk_shown: snprintf(out, 40, "Click-walk %4s", walk_shows_map ? "map" : "view"); break;
    case item_sticks: snprintf(out, 40, "Pad look  %5s", pad_sticks_swapped() ? "left" : "right"); break;
    case item_back: snprintf(out, 40, "Back"); break;
    }
}

menu_item chosen_item()
{
    menu_item items[menu_most_lines];
    const int count = menu_lines(items);
    // menu_choice can be set from outside and the pages differ in length (7 and 8 lines), so a
    // number off the page goes back to the first line before it indexes the list.
    if (menu_choice < 0 || menu_choice >= count)
        menu_choice = 0;
    return items[menu_choice];
}

// Left and Right on a line's value, and Enter on one that steps or turns.
act_outcome change_value(menu_item item, int by, int key)
{
    // Sound, click-walk and sticks turn over whichever way by points. Lines without a case here,
    // fullscreen among them, stay as they are on Left and Right.
    switch (item) {
    case item_save:
    // Adding 10 before the remainder keeps the slot in 0 to 9 going down too: slot 0 with by -1
    // gives 9, and slot 9 with +1 gives 20 % 10 = 0.
    case item_load: chosen_map = (chosen_map + by + 10) % 10; return act_done;
    case item_zoom: return switch_zoom(zoom_factor + by, key);
    case item_texture: choose_texture((texture_choice + by + texture_count) % texture_count); return act_done;
    case item_volume: set_mix_volume(mix_volume() + by); return act_done;
    case item_sound: set_mix_muted(!mix_muted()); return act_done;
    case item_walk_shown: toggle_walk_shows_map(); return act_done;
    case item_sticks: swap_pad_sticks(!pad_sticks_swapped()); return act_done;
    default: return act_done;
    }
}

// The line under the pointer, where the frame is shown.
int line_at_pointer()
{
    if (keys_page_shown)
        return -1;
    const frame_place place = shown_frame();
    // Keeps the divisions below from dividing by zero.
    const int zoom = place.zoom >= 1 ? place.zoom : 1;
    // Window rows count down and frame rows up, hence the flip: a pointer at place.top is on frame
    // row frame_height - 1. At zoom 2, a pointer 200 pixels right of place.left is on frame column
    // 100.
    return menu_line_at((mouse_x - place.left) / zoom, frame_height - 1 - (mouse_y - place.top) / zoom);
}

}  // namespace

int menu_lines(menu_item out[menu_most_lines])
{
    // This order must stay that of the enum, because menu_back and menu_enter use item_settings
    // (3) and item_keys (4) as line numbers on this page. Neither list may grow past
    // menu_most_lines, the room in out.
    static const menu_item first[] = {item_resume, item_save, item_load, item_settings, item_keys, item_help, item_quit};
    static const menu_item settings[] = {item_zoom,  item_fullscreen, item_texture, item_volume,
                                         item_sound, item_walk_shown, item_sticks,  item_back};
    const menu_item *from = settings_page ? settings : first;
    const int count = settings_page ? static_cast<int>(sizeof settings / sizeof settings[0])
                                    : static_cast<int>(sizeof first / sizeof first[0]);
    for (int i = 0; i < count; ++i)
        out[i] = from[i];
    return count;
}

void open_menu()
{
    play_walk_sound(sound_menu_choose);
    menu_shown = true;
    settings_page = false;
    menu_choice = 0;
    help_shown = false;
}

void close_menu()
{
    // menu_choice is left as it was; open_menu puts it back to the first line.
    menu_shown = false;
    settings_page = false;
    close_keys_page();
}

void menu_back()
{
    if (keys_page_shown) {
        close_keys_page();
        menu_choice = item_keys;
    } else if (settings_page) {
        settings_page = false;
        menu_choice = item_settings;
    } else {
        close_menu();
    }
}

void menu_move(int by)
{
    play_walk_sound(sound_menu_move);
    if (keys_page_shown) {
        keys_page_move(by);
        return;
    }
    menu_item items[menu_most_lines];
    const int count = menu_lines(items);
    menu_choice = ((menu_choice + by) % count + count) % count;
}

act_outcome menu_enter(int key)
{
    play_walk_sound(sound_menu_choose);
    if (keys_page_shown) {
        keys_page_enter();
        // Enter may have closed the keys page; the choice then returns to the line that opened it,
        // as in menu_back.
        if (!keys_page_shown)
            menu_choice = item_keys;
        return act_done;
    }
    switch (chosen_item()) {
    case item_resume: close_menu(); return act_done;
    // The menu goes first, so that the stages and the question show.
    case item_save: close_menu(); return save_or_ask();
    case item_load: close_menu(); return load_or_ask();
    case item_settings: settings_page = true; menu_choice = 0; return act_done;
    case item_keys: open_keys_page(); return act_done;
    case item_help: help_shown = true; return act_done;
    case item_quit:
        close_menu();
        // PostQuitMessage only queues the end for the message loop, so this function still returns
        // as usual.
        if (quit_or_ask())
            PostQuitMessage(0);
        return act_done;
    case item_fullscreen:
        if (fullscreen_shown)
            leave_fullscreen();
        else
            enter_fullscreen();
        return act_done;
    // Enter goes round: past the loudest, silence.
    case item_volume: return change_value(item_volume, mix_volume() == loudest_volume ? -loudest_volume : +1, key);
    case item_back: menu_back(); return act_done;
    default: return change_value(chosen_item(), +1, key);
    }
}

act_outcome menu_change(int by, int key)
{
    play_walk_sound(sound_menu_move);
    if (keys_page_shown) {
        keys_page_slot(by);
        return act_done;
    }
    return change_value(chosen_item(), by, key);
}

int menu_line_at(int frame_x, int frame_y)
{
    menu_item items[menu_most_lines];
    const int count = menu_lines(items);
    if (frame_x < menu_left || frame_x > menu_right)
        return -1;
    for (int i = 0; i < count; ++i) {
        const int y = menu_first_y - menu_line_step * i;
        if (frame_y <= y + 2 && frame_y > y - menu_line_step + 2)
            return i;
    }
    return -1;
}

act_outcome menu_click(int key)
{
    const int line = line_at_pointer();
    // Off the lines, or with the keys page up, the click ends here without a sound.
    if (line < 0)
        return act_done;
    menu_choice = line;
    return menu_enter(key);
}

void menu_follow_pointer()
{
    // The last place is kept up while the menu is closed too, which is why this must run each
    // frame. With the pointer at rest, a choice made by the arrows stands.
    static int last_x = -1, last_y = -1;
    // Opened under a still pointer, the menu keeps its first line chosen.
    if (!menu_shown || (mouse_x == last_x && mouse_y == last_y)) {
        last_x = mouse_x;
        last_y = mouse_y;
        return;
    }
    last_x = mouse_x;
    last_y = mouse_y;
    const int line = line_at_pointer();
    if (line >= 0)
        menu_choice = line;
}

void draw_menu()
{
    if (!menu_shown)
        return;
    if (keys_page_shown) {
        draw_keys_page();
        return;
    }
    menu_item items[menu_most_lines];
    const int count = menu_lines(items);
    // One step below the last line's y, so the panel grows with the page: 180 - 18 * 7 = 54 on the
    // first page, 36 with the 8 settings.
    const int bottom = menu_first_y - menu_line_step * count;
    // The edge goes first, a pixel larger on each side; the panel drawn over it leaves a one-pixel
    // border.
    fill_box(menu_left - 1, bottom - 1, menu_right + 1, menu_first_y + 27, hud_panel_edge[0], hud_panel_edge[1],
             hud_panel_edge[2]);
    fill_box(menu_left, bottom, menu_right, menu_first_y + 26, hud_panel[0], hud_panel[1], hud_panel[2]);
    const char *title = settings_page ? "SETTINGS" : "MENU";
    text_c(title, centred_x(static_cast<int>(std::strlen(title))), menu_first_y + 22, hud_figures_colour);
    for (int i = 0; i < count; ++i) {
        char text[40];
        line_text(items[i], text);
        const int y = menu_first_y - menu_line_step * i;
        const bool chosen = i == menu_choice;
        if (chosen)
            fill_box(menu_left + 2, y - 14, menu_right - 2, y + 1, hud_panel_edge[0], hud_panel_edge[1],
                     hud_panel_edge[2]);
        text_c(text, menu_left + 8, y, chosen ? chosen_colour : line_colour);
    }
}
