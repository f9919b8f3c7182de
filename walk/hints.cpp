/*
 * Builds the short key reminders in two passes. The first walks the action table in order, drops
 * rows with no word for the place or no key bound, and folds each "/" row into the item before it.
 * The second packs the finished items into the lines by length, starting at the line the row asks
 * for. Nothing is kept between calls, so changed bindings show on the next call.
 */
#include "walk/hints.h"

#include <cstdio>
#include <cstring>

#include "walk/actions.h"
#include "walk/key_bindings.h"

namespace {

// The word a row shows where the player is: null for none.
const char *word_of(int action, unsigned char place)
{
    const walk_action &row = walk_actions[action];
    if (!(row.places & place) || row.hint_line == 0)
        return nullptr;
    // An empty map_hint hides the row on the map, while a null one falls back to hint.
    const char *word = place == place_map && row.map_hint ? row.map_hint : row.hint;
    return word && word[0] ? word : nullptr;
}

// The word of the row a "/" row joins: the nearest row above without one.
const char *group_word(int action, unsigned char place)
{
    for (int a = action - 1; a >= 0; --a) {
        const walk_action &row = walk_actions[a];
        const char *word = place == place_map && row.map_hint ? row.map_hint : row.hint;
        if (word && word[0] != '/')
            return word;
    }
    return "";
}

struct hint_item {
    int line;
    char keys[keys_text_size], words[32];
};

}  // namespace

void make_hints(unsigned char place, char lines[hint_lines][hint_line_chars + 1])
{
    hint_item items[64];
    int count = 0, last_row = -2;
    for (int a = 0; a < walk_action_count && count < 64; ++a) {
        const char *word = word_of(a, place);
        char key[keys_text_size];
        if (!word || !keys_text(a, 1, key)[0])
            continue;
        hint_item *item = count > 0 ? &items[count - 1] : nullptr;
        // Joins only when the row just above was shown: W with "walk" and S with "/back" give "W/S
        // walk/back". If that row was skipped, this one starts its own item.
        if (item && word[0] == '/' && last_row == a - 1) {
            const size_t k = std::strlen(item->keys), w = std::strlen(item->words);
            snprintf(item->keys + k, sizeof item->keys - k, "/%s", key);
            if (word[1])
                snprintf(item->words + w, sizeof item->words - w, "/%s", word + 1);
        } else {
            item = &items[count++];
            item->line = walk_actions[a].hint_line - 1;
            snprintf(item->keys, sizeof item->keys, "%s", key);
            // A "/" row on its own drops the slash; a bare "/" borrows its group's word.
            snprintf(item->words, sizeof item->words, "%s", word[0] != '/' ? word : word[1] ? word + 1 : group_word(a, place));
        }
        last_row = a;
    }
    for (int l = 0; l < hint_lines; ++l)
        lines[l][0] = '\0';
    // Each where its row puts it, or on a later line with room; none fits:
    // off (the help screen names every key).
    for (int i = 0; i < count; ++i) {
        char text[96];
        snprintf(text, sizeof text, "%s %s", items[i].keys, items[i].words);
        const size_t length = std::strlen(text);
        for (int l = items[i].line; l < hint_lines; ++l) {
            const size_t used = std::strlen(lines[l]);
            const size_t room = l == 0 ? hint_title_chars : hint_line_chars;
            // The 1 is the space between items: 20 used and 10 more make 31, too long for the
            // title line's 30, so the next line is tried.
            if (used + (used ? 1 : 0) + length > room)
                continue;
            char *end = lines[l] + used;
            if (used)
                *end++ = ' ';
            std::memcpy(end, text, length + 1);
            break;
        }
    }
}
