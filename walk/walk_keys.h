#pragma once
// uda_walk's keys, applied after every shown frame, and what Escape and a
// close request do.

// The presses since the last pass, in the order they were made, however
// short; a held movement key goes on moving. False when a zoom switch could
// not reopen the window.
bool apply_walk_keys();

// Asked by the shell on an Escape press and on a close request: false while
// the full map or a note being typed takes Escape, and the first time
// either finds changes no save holds (the message line then asks).
bool walk_escape_quits();
bool walk_close_quits();
