#include "walk/note_editor.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "shell/input_state.h"
#include "text/text_draw.h"
#include "walk/marks.h"
#include "walk/message_line.h"
#include "walk/walk_view.h"

namespace {

bool open = false;
int cell_x, cell_y, cell_level;
char text[note_chars + 1];
int length;

constexpr int editor_y = view_bottom + 30;  // font_c rows from here down
constexpr unsigned char box[3] = {22, 26, 38};
constexpr unsigned char edge[3] = {255, 214, 120};
constexpr unsigned char ink[3] = {255, 255, 255};

void close_editor(bool keep)
{
    open = false;
    if (!keep) {
        say("Note dropped");
        return;
    }
    if (!set_note(cell_x, cell_y, cell_level, text)) {
        say("No room for more notes");
        return;
    }
    say(length > 0 ? "Note kept" : "Note taken away");
}

}  // namespace

bool note_editor_open() { return open; }

void open_note_editor(int x, int y, int level, unsigned press)
{
    while (take_typed_char(press + 1) >= 0) {
    }
    cell_x = x;
    cell_y = y;
    cell_level = level;
    const char *note = cell_note(x, y, level);
    snprintf(text, sizeof text, "%s", note ? note : "");
    length = static_cast<int>(std::strlen(text));
    open = true;
}

void take_typed_note(unsigned before_press)
{
    for (int c; open && (c = take_typed_char(before_press)) >= 0;) {
        if (c == '\r') {
            close_editor(true);
        } else if (c == 27) {
            close_editor(false);
        } else if (c == '\b') {
            if (length > 0)
                text[--length] = '\0';
        } else if (c >= 32 && c != 127 && length < note_chars) {
            text[length++] = static_cast<char>(c);
            text[length] = '\0';
        }
    }
}

void draw_note_editor()
{
    if (!open)
        return;
    snprintf(text_line, sizeof text_line, "NOTE: %s_", text);
    const int width = 8 * (6 + note_chars + 1);
    const int left = (frame_width - width) / 2;
    fill_box(left - 5, editor_y - 27, left + width + 4, editor_y + 4, edge[0], edge[1], edge[2]);
    fill_box(left - 4, editor_y - 26, left + width + 3, editor_y + 3, box[0], box[1], box[2]);
    draw_text_c(left, editor_y, ink[0], ink[1], ink[2]);
    snprintf(text_line, sizeof text_line, "Enter keeps it, Esc drops it");
    draw_text_a(left, editor_y - 17, edge[0], edge[1], edge[2]);
}
