/*
 * Keeps a sorted, filtered view of the notes as rows that refer to them by number. A new starting
 * cell or a change to the typed filter runs list_again, which rebuilds the rows and puts the
 * choice back on the first; moving the choice leaves the rows alone. Since rows hold numbers, not
 * texts, they must be listed again after the notes change.
 */
#include "walk/note_list.h"

#include <algorithm>
#include <cstring>

#include "world/voxel_map.h"

namespace {

struct ranked_note {
    int note;         // for note_at
    int levels_away;  // the sort's keys, nearest first
    long distance;    // squared, on the level
    int index;        // cell_index
};
ranked_note rows[max_notes];
int row_count;
int chosen = -1;
char filter[note_filter_chars + 1];
int from_x, from_y, from_level;

// The small letter of a Windows-1252 letter that has one; others as they
// are. Upper case runs 0xC0 to 0xDE but for the multiplication sign 0xD7;
// four more pair up apart from the rest.
unsigned char small_letter(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;  // S with caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z with caron
    case 0x9F: return 0xFF;  // Y with diaeresis
    default: return c;
    }
}

// The cell index settles ties, as std::sort does not keep equal rows in their earlier order.
bool nearer(const ranked_note &a, const ranked_note &b)
{
    if (a.levels_away != b.levels_away)
        return a.levels_away < b.levels_away;
    if (a.distance != b.distance)
        return a.distance < b.distance;
    return a.index < b.index;
}

void list_again()
{
    row_count = 0;
    for (int i = 0; i < note_count(); ++i) {
        const cell_note_entry &entry = note_at(i);
        if (!note_text_matches(entry.text, filter))
            continue;
        int x, y, level;
        cell_at_index(entry.index, &x, &y, &level);
        const long dx = x - from_x, dy = y - from_y;
        // Squares sort the same way as true distances, so no root is needed: a note 3 columns and
        // 4 rows off gets 25.
        rows[row_count++] = {i, level > from_level ? level - from_level : from_level - level, dx * dx + dy * dy,
                             entry.index};
    }
    std::sort(rows, rows + row_count, nearer);
    chosen = row_count > 0 ? 0 : -1;
}

}  // namespace

bool note_text_matches(const char *text, const char *part)
{
    const size_t length = std::strlen(part);
    // An empty part matches at the first start, so a cleared filter lists every note.
    for (const char *start = text;; ++start) {
        size_t k = 0;
        while (k < length && start[k] &&
               small_letter(static_cast<unsigned char>(start[k])) == small_letter(static_cast<unsigned char>(part[k])))
            ++k;
        if (k == length)
            return true;
        if (!*start)
            return false;
    }
}

void list_notes_from(int x, int y, int level)
{
    from_x = x;
    from_y = y;
    from_level = level;
    filter[0] = '\0';
    list_again();
}

bool type_note_filter(char letter)
{
    const size_t length = std::strlen(filter);
    const unsigned char c = static_cast<unsigned char>(letter);
    // The unsigned value is tested because a letter such as 0xE9 is negative where char is signed
    // and would count as below 32.
    if (c < 32 || c == 127 || length == note_filter_chars)
        return false;
    filter[length] = letter;
    filter[length + 1] = '\0';
    list_again();
    return true;
}

void erase_note_filter()
{
    const size_t length = std::strlen(filter);
    if (length > 0)
        filter[length - 1] = '\0';
    list_again();
}

const char *note_filter() { return filter; }

int listed_note_count() { return row_count; }

listed_note listed_note_at(int row)
{
    const cell_note_entry &entry = note_at(rows[row].note);
    listed_note out;
    cell_at_index(entry.index, &out.x, &out.y, &out.level);
    out.text = entry.text;
    return out;
}

int chosen_note_row() { return chosen; }

void move_note_choice(int by)
{
    if (row_count == 0)
        return;
    // std::clamp needs an upper bound no lower than the lower one; with no rows it would be -1,
    // hence the return above.
    chosen = std::clamp(chosen + by, 0, row_count - 1);
}
