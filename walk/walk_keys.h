#pragma once
// uda_walk's keys, applied after every shown frame.

// The presses since the last pass, in the order they were made, however
// short; a held movement key goes on moving. False when a zoom switch could
// not reopen the window.
bool apply_walk_keys();
