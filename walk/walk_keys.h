#pragma once
// uda_walk's keys, applied after every shown frame: each press stands for
// an action of the table (actions.h) where the player is, and what Escape
// and a close request do.

// The presses since the last pass, in the order they were made, however
// short; a held movement key goes on moving. False when a zoom switch could
// not reopen the window.
bool apply_walk_keys();

// The shell asks on an Escape press: never, since the table's quit and
// close take Escape. On a close request: false the first time it finds
// changes no save holds (the message line then asks).
bool walk_escape_quits();
bool walk_close_quits();
