#pragma once
// The keys the HUD names, made from the action table and the bindings in
// force: the title line's right part and the three lines under the view,
// for where the player is.

constexpr int hint_lines = 4;                // the title line, then the three under the view
constexpr int hint_title_chars = 30;         // font_c characters right of "UDA WALK"
constexpr int hint_line_chars = 39;          // font_c characters under the view
void make_hints(unsigned char place, char lines[hint_lines][hint_line_chars + 1]);
