#pragma once
// The ten map slots: the one chosen with the digit keys, which of them hold
// a map file, and saving and loading the chosen one (F11, F12) with what
// the walker has explored beside it.

extern int chosen_map;  // 0..9: the map file F11 and F12 use
// The slot last saved to or loaded from, -1 before any: the map in play.
extern int loaded_map;
// Whether the map in play has digs, fills, flags, marks or notes that no
// save holds.
bool map_changed();

// Whether map/<n>.map exists, as last looked up: at the first look and
// after each save and load, whatever its outcome, not every frame.
bool slot_holds_map(int number);
void refresh_save_slots();

// Each says how it went on the message line; a failure keeps the map and
// the walker as they were. True when the transfer took its stages and so
// held the loop; false when it was refused at once.
bool save_chosen_map();
bool load_chosen_map();
