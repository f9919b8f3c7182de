#pragma once
// The player's settings, kept in uda_walk.ini in the INI shape Windows'
// profile functions read: the zoom, fullscreen, the wall texture, the
// chosen map slot, where a click's walk is shown, the volume and mute,
// which pad stick looks, and the keys. Read at start; written whole, through a new file put in the
// old one's place, each time one of them changes, so that the file is
// always the old one or the new one. Lines it does not know are kept.

// The folder the launcher names in UDA_SETTINGS_DIR (an absolute path),
// else the run folder.
const char *settings_path();

// At start, before the window opens: what the file holds, in force. A line
// it cannot read keeps that setting's default; the message line says so
// once.
void read_settings();

// Before the first pass of the keys, with the window open at the zoom it
// could take: fullscreen where the file asks for it; what is in force then
// is what the file holds, so that a key pressed before the first pass still
// counts as a change.
void take_settings_in_force();

// After each pass of the keys: the file written again when a setting has
// changed since it was last read or written. One that cannot be written
// keeps the settings for this run and says so once.
void keep_settings();

// What read_settings found wrong, for the message line: "" when nothing.
const char *settings_trouble();
