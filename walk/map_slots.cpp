#include "walk/map_slots.h"

#include <cstdio>

#include "platform/platform.h"
#include "walk/cell_edits.h"
#include "walk/clock.h"
#include "walk/explored.h"
#include "walk/marks.h"
#include "walk/message_line.h"
#include "walk/seen_file.h"
#include "walk/walk_sounds.h"
#include "walk/walker.h"
#include "world/map_files.h"

int chosen_map = 0;
int loaded_map = -1;

static bool slot_saved[10];
static bool slots_known = false;

void refresh_save_slots()
{
    for (int n = 0; n <= 9; ++n) {
        char name[32];
        map_file_name(name, sizeof name, n);
        HANDLE file =
            CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        slot_saved[n] = file != INVALID_HANDLE_VALUE;
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    slots_known = true;
}

bool map_changed()
{
    return edits_unsaved() || marks_unsaved();
}

bool slot_holds_map(int number)
{
    if (!slots_known)
        refresh_save_slots();
    return number >= 0 && number <= 9 && slot_saved[number];
}

bool save_chosen_map()
{
    const map_result saved = save_map(chosen_map);
    refresh_save_slots();
    if (saved.outcome != map_done) {
        say(saved.reason);
        play_walk_sound(sound_failure);
        return saved.outcome != map_refused;
    }
    loaded_map = chosen_map;
    edits_saved();
    // The marks and notes are kept only with the explored cells.
    if (saved.companion_kept)
        marks_saved();
    char text[64];
    snprintf(text, sizeof text, "Map %d saved", chosen_map);
    say(saved.companion_reason[0] ? saved.companion_reason : saved.reason[0] ? saved.reason : text);
    play_walk_sound(saved.companion_reason[0] || saved.reason[0] ? sound_failure : sound_save);
    return true;
}

// Where the walker stands after a load: where the save was made when the
// explored cells keep that place, the start cell when the place they keep
// cannot be stood in, else where it is if that cell is still open.
static const char *place_after_load()
{
    int x, y, level, facing;
    float yaw, pitch;
    switch (place_from_seen_file(&x, &y, &level, &facing, &yaw, &pitch)) {
    case seen_place_kept:
        if (place_walker(x, y, level, facing)) {
            // Back where the save was made, the view turning back to the facing.
            look_walker(yaw, pitch);
            release_look(clock_ms());
            return "";
        }
        [[fallthrough]];
    case seen_place_unusable:
        return place_walker_at_start() ? "" : ": nowhere to stand";
    case seen_place_none:
        break;
    }
    const int was_x = walker_x, was_y = walker_y, was_level = walker_level;
    if (!keep_walker_after_load())
        return ": nowhere to stand";
    if (was_x != walker_x || was_y != walker_y || was_level != walker_level)
        return ": back to the start";
    return "";
}

bool load_chosen_map()
{
    const map_result loaded = load_map(chosen_map);
    refresh_save_slots();  // a map copied in by hand lights up, one taken away goes dim
    if (loaded.outcome != map_done) {
        say(loaded.reason);
        play_walk_sound(sound_failure);
        return loaded.outcome != map_refused;
    }
    loaded_map = chosen_map;
    forget_edits();
    // The map counts as loaded even when what was seen in it cannot be read.
    if (!loaded.companion_kept) {
        forget_explored();
        forget_marks();
    }
    const char *where = place_after_load();
    char text[64];
    if (!loaded.companion_kept && loaded.companion_reason[0])
        snprintf(text, sizeof text, "%s", loaded.companion_reason);
    else if (loaded.companion_reason[0])
        snprintf(text, sizeof text, "Map %d loaded; %s", chosen_map, loaded.companion_reason);
    else
        snprintf(text, sizeof text, "Map %d loaded%s", chosen_map, where);
    say(text);
    play_walk_sound(loaded.companion_reason[0] ? sound_failure : sound_load);
    return true;
}
