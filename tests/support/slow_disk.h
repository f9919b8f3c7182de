#pragma once
// The environment that gives a program started by x_start_program a slow
// disk under its map/ folder (support/slow_disk/slow_disk.cpp, preloaded):
// each read, write and flush of a file there waits wait_ms first, and with
// full_after >= 0 the folder takes that many bytes in all, as a disk that
// fills up.
#include <string>
#include <vector>

inline std::vector<std::string> slow_disk(int wait_ms, long long full_after = -1)
{
    std::vector<std::string> words = {std::string("LD_PRELOAD=") + UDA_SLOW_DISK_LIB, "UDA_SLOW_DISK_FOLDER=map",
                                      "UDA_SLOW_DISK_MS=" + std::to_string(wait_ms)};
    if (full_after >= 0)
        words.push_back("UDA_SLOW_DISK_FULL_AFTER=" + std::to_string(full_after));
    return words;
}
