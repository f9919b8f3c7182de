#include "world/map_check.h"

#include <cstdint>
#include <cstring>

#include "world/voxel_map.h"

namespace {

constexpr uint64_t check_odd = 0x9E3779B97F4A7C15ull;
constexpr size_t section_bytes = map_section_bytes;

uint64_t rotate(uint64_t v, int by) { return v << by | v >> (64 - by); }

uint64_t word_at(const unsigned char *p)
{
    uint64_t word;
    std::memcpy(&word, p, 8);  // as the bytes lie on a little-endian machine
    return word;
}

// Each step is a bijection of the running value for a given word and of the
// word for a given value, so two chunks that differ in one word always
// differ in their check.
uint64_t check_step(uint64_t h, uint64_t word) { return (rotate(h, 23) ^ word) * check_odd; }

// A chunk's check from its running value after the words before `from`:
// the remaining whole words, the tail (an empty one too) and the last mix.
uint64_t finish_chunk_check(uint64_t h, const unsigned char *data, size_t length, size_t from)
{
    size_t i = from;
    for (; i + 8 <= length; i += 8)
        h = check_step(h, word_at(data + i));
    uint64_t tail = 0;
    for (size_t k = 0; i + k < length; ++k)
        tail |= static_cast<uint64_t>(data[i + k]) << (8 * k);
    h = check_step(h, tail);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ h >> 32;
}

// The checks of the chunks that follow each other from data, up to
// check_lanes of them, side by side: each chunk's is one chain of
// multiplications, each waiting on the one before, so a chain alone leaves
// the multiplier idle most of the time and eight keep it busy. The chunks
// lie a constant stride apart, so one pointer reaches them all.
constexpr int check_lanes = 8;

template <int lanes>
void lane_steps(uint64_t *h, const unsigned char *data, size_t words)
{
    uint64_t v[lanes];
    for (int k = 0; k < lanes; ++k)
        v[k] = h[k];
    for (size_t w = 0; w < words; ++w)
        for (int k = 0; k < lanes; ++k)
            v[k] = check_step(v[k], word_at(data + static_cast<size_t>(k) * map_chunk_bytes + 8 * w));
    for (int k = 0; k < lanes; ++k)
        h[k] = v[k];
}

// The checks of the chunks of data, at most check_lanes of them; their count.
int chunk_checks(const unsigned char *data, size_t length, uint64_t *out)
{
    const size_t chunk = map_chunk_bytes;
    const int count = static_cast<int>((length + chunk - 1) / chunk);
    const size_t last = length - static_cast<size_t>(count - 1) * chunk;
    uint64_t h[check_lanes];
    for (int k = 0; k < count; ++k)
        h[k] = check_odd ^ (k + 1 < count ? chunk : last);
    // The words every chunk has side by side (the last chunk may be short),
    // the rest of each chunk on its own.
    const size_t words = last / 8;
    if (count == check_lanes)
        lane_steps<check_lanes>(h, data, words);
    else
        for (int k = 0; k < count; ++k)
            lane_steps<1>(h + k, data + static_cast<size_t>(k) * chunk, words);
    for (int k = 0; k < count; ++k)
        out[k] = finish_chunk_check(h[k], data + static_cast<size_t>(k) * chunk, k + 1 < count ? chunk : last,
                                    8 * words);
    return count;
}

// The checks of a section's chunks, in order, added to the file's.
void add_section(uint64_t *check, const unsigned char *section, size_t length)
{
    const size_t group = static_cast<size_t>(check_lanes) * map_chunk_bytes;
    for (size_t start = 0; start < length; start += group) {
        uint64_t values[check_lanes];
        const int count = chunk_checks(section + start, length - start < group ? length - start : group, values);
        for (int k = 0; k < count; ++k)
            *check = (rotate(*check, 17) ^ values[k]) * check_odd;
    }
}

}  // namespace

// In the chunks a transfer moves: each map's section of a file on its own.
uint64_t map_check_of_file_bytes(const unsigned char *data, size_t length)
{
    uint64_t check = 0;
    for (size_t start = 0; start < length; start += section_bytes)
        add_section(&check, data + start, length - start < section_bytes ? length - start : section_bytes);
    return check;
}

uint64_t map_check_of_maps()
{
    uint64_t check = 0;
    add_to_map_check(&check, dungeon_map);
    add_to_map_check(&check, flag_map);
    return check;
}

// No bit but the lowest of any byte is set, looked at eight bytes at a time,
// four words a step, each into its own, so that the loop is not one chain
// of ORs.
bool only_cells(const unsigned char *data, size_t length)
{
    uint64_t seen[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 32 <= length; i += 32)
        for (int k = 0; k < 4; ++k)
            seen[k] |= word_at(data + i + 8 * k);
    for (; i + 8 <= length; i += 8)
        seen[0] |= word_at(data + i);
    for (; i < length; ++i)
        seen[0] |= data[i];
    return ((seen[0] | seen[1] | seen[2] | seen[3]) & 0xfefefefefefefefeull) == 0;
}

void add_to_map_check(uint64_t *check, const unsigned char *section)
{
    add_section(check, section, section_bytes);
}
