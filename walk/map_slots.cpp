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

void save_chosen_map()
{
    const bool saved = save_map(chosen_map);
    refresh_save_slots();
    if (!saved) {
        say(map_file_reason);
        play_walk_sound(sound_failure);
        return;
    }
    loaded_map = chosen_map;
    edits_saved();
    // The marks and notes are kept only with the explored cells.
    if (!map_companion_reason[0])
        marks_saved();
    char text[64];
    snprintf(text, sizeof text, "Map %d saved", chosen_map);
    say(map_companion_reason[0] ? map_companion_reason : text);
    play_walk_sound(map_companion_reason[0] ? sound_failure : sound_save);
}

void load_chosen_map()
{
    char text[64];
    const bool loaded = load_map(chosen_map);
    refresh_save_slots();  // a map copied in by hand lights up, one taken away goes dim
    if (!loaded) {
        say(map_file_reason);
        play_walk_sound(sound_failure);
        return;
    }
    loaded_map = chosen_map;
    forget_edits();
    // The map counts as loaded even when what was seen in it cannot be read.
    if (map_companion_reason[0]) {
        forget_explored();
        forget_marks();
    }
    int x, y, level, facing;
    float yaw, pitch;
    if (place_from_seen_file(&x, &y, &level, &facing, &yaw, &pitch) && place_walker(x, y, level, facing)) {
        // Back where the save was made, the view turning back to the facing.
        look_walker(yaw, pitch);
        release_look(clock_ms());
        snprintf(text, sizeof text, "Map %d loaded", chosen_map);
    } else {
        const int was_x = walker_x, was_y = walker_y, was_level = walker_level;
        if (!keep_walker_after_load())
            snprintf(text, sizeof text, "Map %d loaded: nowhere to stand", chosen_map);
        else if (was_x != walker_x || was_y != walker_y || was_level != walker_level)
            snprintf(text, sizeof text, "Map %d loaded: back to the start", chosen_map);
        else
            snprintf(text, sizeof text, "Map %d loaded", chosen_map);
    }
    say(map_companion_reason[0] ? map_companion_reason : text);
    play_walk_sound(map_companion_reason[0] ? sound_failure : sound_load);
}
