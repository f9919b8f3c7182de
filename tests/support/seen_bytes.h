#pragma once
// What tests read off the files kept beside a map: the check of a map
// file's bytes, and the check a .seen file records for its map.
#include <cstdint>
#include <string>

#include "world/map_files.h"

inline uint64_t check_of_map_file(const std::string &file)
{
    return map_check_of_file_bytes(reinterpret_cast<const unsigned char *>(file.data()), file.size());
}

// After the magic (8 bytes) and the map's size (12).
inline uint64_t check_in_seen_file(const std::string &seen)
{
    uint64_t check = 0;
    for (int i = 7; i >= 0; --i)
        check = check << 8 | static_cast<unsigned char>(seen[20 + i]);
    return check;
}
