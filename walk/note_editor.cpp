/*
 * Edits one cell's note in a copy of its own, which reaches set_note only when Enter is typed.
 * open_note_editor fixes the cell and fills the copy, take_typed_note changes it a character at a
 * time until Enter or Escape closes the editor, and draw_note_editor shows it through split_note.
 * The state is shared by the whole file, so one note is open at a time.
 */
#include "walk/note_editor.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_layers.h"
#include "frame/lines.h"
#include "shell/input_state.h"
#include "text/text_draw.h"
#include "walk/letters.h"
#include "walk/marks.h"
#include "walk/message_line.h"
#include "walk/walk_view.h"

namespace {

bool open = false;
int cell_x, cell_y, cell_level;
char text[note_chars + 1];
// From 0 to note_chars, with the ending zero at text[length]; the two change together.
int length;

// The editor's box over the view's bottom rows: a line that says the keys,
// then the text on two font_c lines from the frame's left edge.
constexpr int editor_keys_y = view_bottom + 42;  // font_a
constexpr int editor_text_y = view_bottom + 33;  // font_c rows from here down, the second line 13 lower
constexpr unsigned char box[3] = {22, 26, 38};
constexpr unsigned char edge[3] = {255, 214, 120};
constexpr unsigned char ink[3] = {255, 255, 255};

void close_editor(bool keep)
{
    // The editor closes on every way out, also when set_note refuses the text.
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
    // Empty on purpose: the characters are taken and thrown away until a negative value says none
    // is left.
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
    // open is tested before a character is taken, so this loop leaves what follows Enter or Escape
    // untaken.
    for (int c; open && (c = take_typed_char(before_press)) >= 0;) {
        if (c == '\r') {
            close_editor(true);
        } else if (c == 27) {
            close_editor(false);
        } else if (c == '\b') {
            if (length > 0)
                text[--length] = '\0';
        } else if (letter_drawable(static_cast<unsigned char>(c)) && length < note_chars) {
            text[length++] = static_cast<char>(c);
            text[length] = '\0';
        }
    }
}

void draw_note_editor()
{
    if (!open)
        return;
    char shown[note_chars + 2], lines[2][note_line_chars + 1];
    // The cursor shows while there is room for another letter.
    snprintf(shown, sizeof shown, length < note_chars ? "%s_" : "%s", text);
    // At most 80 characters get here, 79 and the cursor or 80 without it, which two lines of 40
    // can hold.
    const int count = split_note(shown, lines[0], lines[1]);
    fill_box(0, editor_text_y - 28, frame_width - 1, editor_keys_y + 4, edge[0], edge[1], edge[2]);
    fill_box(1, editor_text_y - 27, frame_width - 2, editor_keys_y + 3, box[0], box[1], box[2]);
    snprintf(text_line, sizeof text_line, "NOTE (%d/%d): Enter keeps it, Esc drops it", length, note_chars);
    draw_text_a(4, editor_keys_y, edge[0], edge[1], edge[2]);
    for (int i = 0; i < count; ++i) {
        draw_letters(lines[i], 0, editor_text_y - 13 * i, ink[0], ink[1], ink[2]);
    }
}

int split_note(const char *text, char first[note_line_chars + 1], char second[note_line_chars + 1])
{
    const int length = static_cast<int>(std::strlen(text));
    if (length <= note_line_chars) {
        snprintf(first, note_line_chars + 1, "%s", text);
        second[0] = '\0';
        return 1;
    }
    int cut = note_line_chars;
    // Goes back from the latest space that could end the first line. With 50 characters, a space
    // at 30 leaves 19 and is taken; one at 8 would leave 41, so without a better one the cut stays
    // at 40.
    for (int at = note_line_chars; at > 0; --at)
        if (text[at] == ' ' && length - at - 1 <= note_line_chars) {
            cut = at;
            break;
        }
    snprintf(first, note_line_chars + 1, "%.*s", cut, text);
    // The space at the cut is dropped; a cut inside a word loses nothing.
    snprintf(second, note_line_chars + 1, "%s", text + cut + (text[cut] == ' ' ? 1 : 0));
    return 2;
}
