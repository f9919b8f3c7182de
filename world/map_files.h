#pragma once
// Numbered map files holding both maps, with progress screens.

bool save_map(int number);
bool load_map(int number);
