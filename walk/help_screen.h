#pragma once
// The help screen (H): every action of the table with the keys bound to it
// now, over the view or the full map, in the HUD's fonts.

extern bool help_shown;

// The frame rows the help screen's lines take, for tests to find them.
constexpr int help_title_y = 232;          // font_c
constexpr int help_first_row_y = 212;      // font_a, the first line of each column
constexpr int help_column_x[2] = {8, 166};
constexpr int help_keys_width = 50;        // frame pixels before an action's words
constexpr unsigned char help_words_colour[3] = {220, 224, 232};  // the keys are in hud_figures_colour

void draw_help_screen();
