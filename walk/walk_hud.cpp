#include "walk/walk_hud.h"

#include <cstdio>
#include <cstring>

#include "text/text_draw.h"
#include "walk/walk_view.h"
#include "walk/walker.h"
#include "world/voxel_map.h"

namespace {

constexpr unsigned char panel[3] = {22, 26, 38};
constexpr unsigned char panel_edge[3] = {70, 82, 118};
constexpr unsigned char title_colour[3] = {255, 255, 255};
constexpr unsigned char help_colour[3] = {190, 196, 210};
constexpr unsigned char minimap_edge[3] = {110, 110, 130};

const char *const title_keys = "F1-F4 zoom F5-F9 wall Esc quit";
const char *const help_lines[3] = {
    "Up/Down walk   Left/Right turn",
    "PgUp/PgDn level   left drag: look",
    "Space flag  0-9 map  F11 save  F12 load",
};

void fill_rows(unsigned char *layer, int first, int last, const unsigned char rgb[3])
{
    for (int y = first; y <= last; ++y)
        for (int x = 0; x < frame_width; ++x) {
            unsigned char *p = layer + 4 * (frame_width * y + x);
            p[0] = rgb[0];
            p[1] = rgb[1];
            p[2] = rgb[2];
            p[3] = 255;
        }
}

void text_c(const char *text, int x, int y, const unsigned char rgb[3])
{
    snprintf(text_line, sizeof text_line, "%s", text);
    draw_text_c(x, y, rgb[0], rgb[1], rgb[2]);
}

void draw_minimap()
{
    const int left = minimap_centre_x - minimap_radius, right = minimap_centre_x + minimap_radius;
    const int bottom = minimap_centre_y - minimap_radius, top = minimap_centre_y + minimap_radius;
    for (int x = left - 1; x <= right + 1; ++x) {
        plot_pixel(x, bottom - 1, minimap_edge[0], minimap_edge[1], minimap_edge[2]);
        plot_pixel(x, top + 1, minimap_edge[0], minimap_edge[1], minimap_edge[2]);
    }
    for (int y = bottom; y <= top; ++y) {
        plot_pixel(left - 1, y, minimap_edge[0], minimap_edge[1], minimap_edge[2]);
        plot_pixel(right + 1, y, minimap_edge[0], minimap_edge[1], minimap_edge[2]);
    }
    // North (row - 1) is up, and frame rows count upward.
    for (int dy = -minimap_radius; dy <= minimap_radius; ++dy) {
        for (int dx = -minimap_radius; dx <= minimap_radius; ++dx) {
            const int x = walker_x + dx, y = walker_y + dy;
            const unsigned char *rgb = minimap_rock;
            unsigned char outside[3] = {0, 0, 0};
            if (x < 0 || x >= map_size || y < 0 || y >= map_size) {
                rgb = outside;
            } else {
                const int i = cell_index(x, y, walker_level);
                if (dungeon_map[i] == 0)
                    rgb = flag_map[i] == 1 ? minimap_flag : minimap_open;
            }
            plot_pixel(minimap_centre_x + dx, minimap_centre_y - dy, rgb[0], rgb[1], rgb[2]);
        }
    }
    const int *ahead = facing_step[walker_facing];
    plot_pixel(minimap_centre_x + ahead[0], minimap_centre_y - ahead[1], minimap_facing[0], minimap_facing[1],
               minimap_facing[2]);
    plot_pixel(minimap_centre_x, minimap_centre_y, minimap_walker[0], minimap_walker[1], minimap_walker[2]);
}

}  // namespace

void paint_walk_backdrop()
{
    unsigned char *p = background_layer;
    if (!p)
        return;
    const int view_top = view_bottom + view_height - 1;
    fill_rows(p, 0, view_bottom - 1, panel);
    fill_rows(p, view_top + 1, frame_height - 1, panel);
    fill_rows(p, view_bottom - 1, view_bottom - 1, panel_edge);
    fill_rows(p, view_top + 1, view_top + 1, panel_edge);
    fill_rows(p, view_bottom, view_top, fog_colour);
}

void draw_walk_hud(const hud_figures &figures)
{
    text_c("UDA WALK", 4, hud_title_y, title_colour);
    text_c(title_keys, frame_width - 4 - 8 * static_cast<int>(std::strlen(title_keys)), hud_title_y, help_colour);
    for (int i = 0; i < 3; ++i)
        text_c(help_lines[i], 4, hud_help_y[i], help_colour);

    snprintf(text_line, sizeof text_line, "COL %d  ROW %d  LEVEL %d  FACING %s", walker_x, walker_y, walker_level,
             facing_names[walker_facing]);
    draw_text_a(hud_figures_x, hud_figures_y, hud_figures_colour[0], hud_figures_colour[1], hud_figures_colour[2]);
    snprintf(text_line, sizeof text_line, "MAP %d  CELLS %d  FPS %d", figures.map_number, figures.cells_drawn,
             figures.frames_per_second);
    draw_text_b_upright(hud_counts_x, hud_counts_y, hud_counts_colour[0], hud_counts_colour[1],
                        hud_counts_colour[2]);

    if (figures.message && figures.message[0]) {
        const int length = static_cast<int>(std::strlen(figures.message));
        const int x = centred_x(length);
        for (int y = hud_message_y - 13; y <= hud_message_y; ++y)
            for (int px = x - 4; px < x + 8 * length + 4; ++px)
                plot_pixel(px, y, panel[0], panel[1], panel[2]);
        text_c(figures.message, x, hud_message_y, hud_message_colour);
    }
    draw_minimap();
}
