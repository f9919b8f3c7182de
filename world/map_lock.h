#pragma once
// map/<n>.map.lock: a save holds it with no sharing, a load with reading
// shared. The file itself stays; a handle's hold on it goes when the save
// or load ends or its process dies. And the clean-up after saves that died.

// The lock taken for a save, or why not (null: held).
const char *lock_for_saving(int number, bool had_old);
// The lock taken for a load, made where none is when the map is there; null
// when the load may go on, held or with none to hold (a folder that cannot
// be written, a name no save can lock either).
const char *lock_for_loading(int number, bool map_there);
void unlock_map();

// Temporary files of saves that died are removed: those of this number
// (whose lock this save holds), and those of another number whose lock
// nobody holds. A file still open anywhere is left alone either way. A link
// at a temporary name is never a save's own, whoever planted it: it goes.
void remove_leftovers(int number);
