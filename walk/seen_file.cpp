#include "walk/seen_file.h"

#include <cstring>

#include "walk/explored.h"
#include "world/voxel_map.h"

namespace {

// map/<n>.seen: a magic that ends in the version, the map's size, the check
// of the map file it lies beside (from version 2), then the bits as they
// are kept here. Version 1 files, from before the check, are still read.
constexpr char seen_magic[7] = {'U', 'D', 'A', 'S', 'E', 'E', 'N'};
constexpr char seen_version = '2';
constexpr int seen_v1_header_bytes = 8 + 3 * 4;
constexpr int seen_header_bytes = seen_v1_header_bytes + 8;
constexpr int seen_file_bytes = seen_header_bytes + explored_bytes;
unsigned char staging[seen_file_bytes];

void put_u32(unsigned char *p, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

unsigned get_u32(const unsigned char *p)
{
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8 | static_cast<unsigned>(p[2]) << 16 |
           static_cast<unsigned>(p[3]) << 24;
}

void put_u64(unsigned char *p, uint64_t v)
{
    put_u32(p, static_cast<unsigned>(v));
    put_u32(p + 4, static_cast<unsigned>(v >> 32));
}

uint64_t get_u64(const unsigned char *p)
{
    return get_u32(p) | static_cast<uint64_t>(get_u32(p + 4)) << 32;
}

const unsigned char *explored_file_bytes(uint64_t map_check, DWORD *length)
{
    std::memcpy(staging, seen_magic, sizeof seen_magic);
    staging[7] = static_cast<unsigned char>(seen_version);
    put_u32(staging + 8, map_size);
    put_u32(staging + 12, map_size);
    put_u32(staging + 16, map_levels);
    put_u64(staging + 20, map_check);
    std::memcpy(staging + seen_header_bytes, explored_bits, explored_bytes);
    *length = seen_file_bytes;
    return staging;
}

const char *take_explored_file(const unsigned char *data, DWORD length, uint64_t map_check)
{
    if (length < seen_v1_header_bytes || std::memcmp(data, seen_magic, sizeof seen_magic) != 0 ||
        (data[7] != '1' && data[7] != '2'))
        return "Explored cells: not such a file";
    if (get_u32(data + 8) != map_size || get_u32(data + 12) != map_size || get_u32(data + 16) != map_levels)
        return "Explored cells: other map size";
    const DWORD header = data[7] == '1' ? seen_v1_header_bytes : seen_header_bytes;
    if (length != header + explored_bytes)
        return "Explored cells: wrong length";
    if (header == seen_header_bytes && get_u64(data + seen_v1_header_bytes) != map_check)
        return "Explored cells of another map: ignored";
    std::memcpy(explored_bits, data + header, explored_bytes);
    return nullptr;
}

}  // namespace

const map_companion seen_companion = {
    .extension = "seen",
    .what = "explored cells",
    .largest = seen_file_bytes,
    .bytes = explored_file_bytes,
    .take = take_explored_file,
};
