#include "walk/help_screen.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "text/text_draw.h"
#include "walk/actions.h"
#include "walk/automap.h"
#include "walk/key_bindings.h"
#include "walk/hud_look.h"

bool help_shown = false;

namespace {

constexpr int bottom_row_y = 30;  // the lowest a line goes, clear of the footer
constexpr int most_step = 11, least_step = 9;

// The lines the help screen shows: one a row that has words and acts where
// the help was opened (the view or the full map), a group of like rows (the
// slots, the zooms) on one. All of them would not fit one screen.
int help_rows(int rows[])
{
    const unsigned char here = full_map_shown ? place_map : place_view;
    int count = 0;
    for (int a = 0; a < walk_action_count; a += group_size(a))
        if (walk_actions[a].help && (walk_actions[a].places & here))
            rows[count++] = a;
    return count;
}

void line_a(const char *text, int x, int y, const unsigned char rgb[3])
{
    snprintf(text_line, sizeof text_line, "%s", text);
    draw_text_a(x, y, rgb[0], rgb[1], rgb[2]);
}

void line_c(const char *text, int y, const unsigned char rgb[3])
{
    snprintf(text_line, sizeof text_line, "%s", text);
    draw_text_c(centred_x(static_cast<int>(std::strlen(text))), y, rgb[0], rgb[1], rgb[2]);
}

}  // namespace

void draw_help_screen()
{
    if (!help_shown)
        return;
    fill_box(2, 2, frame_width - 3, frame_height - 3, hud_panel_edge[0], hud_panel_edge[1], hud_panel_edge[2]);
    fill_box(3, 3, frame_width - 4, frame_height - 4, hud_panel[0], hud_panel[1], hud_panel[2]);
    line_c("KEYS", help_title_y, hud_figures_colour);

    int rows[128];
    const int count = help_rows(rows);
    const int per_column = (count + 1) / 2;
    // Closer together when later rows would not fit, never so close that
    // lines touch.
    int step = per_column > 1 ? (help_first_row_y - bottom_row_y) / (per_column - 1) : most_step;
    step = step > most_step ? most_step : step < least_step ? least_step : step;
    for (int i = 0; i < count; ++i) {
        const int a = rows[i], x = help_column_x[i / per_column], y = help_first_row_y - step * (i % per_column);
        char keys[keys_text_size];
        const int n = group_size(a);
        // The keyboard's keys: the pad's controls are in the manual, and
        // would not fit beside them.
        line_a(n > 1 ? keys_text(a, n, keys) : action_keys_text(a, keys, keyboard_inputs), x, y, hud_figures_colour);
        line_a(walk_actions[a].help, x + help_keys_width, y, help_words_colour);
    }
    char footer[64], help_key[keys_text_size], close_key[keys_text_size];
    snprintf(footer, sizeof footer, "%s or %s closes", keys_text(action_named("help"), 1, help_key),
             keys_text(action_named("close"), 1, close_key));
    line_c(footer, 16, hud_counts_colour);
}
