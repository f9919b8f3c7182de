#include "world/map_check.h"

#include <cstdint>
#include <cstring>

#include "world/voxel_map.h"

namespace {

constexpr uint64_t check_odd = 0x9E3779B97F4A7C15ull;
// The last cell of each map is not stored: a section is one byte short.
constexpr size_t section_bytes = static_cast<size_t>(map_cells) - 1;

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

// The checks of up to four chunks side by side: each chunk's is one chain of
// multiplications, each waiting on the one before, so a chain alone leaves
// the multiplier idle most of the time and four keep it busy. A lane without
// a chunk of its own repeats the first. With copies, each chunk's bytes are
// also written there as they are read, which costs the check nothing more.
constexpr int check_lanes = 4;

template <bool copy>
void chunk_checks(const unsigned char *const *data, const size_t *length, int count, uint64_t *out,
                  unsigned char *const *copies)
{
    const unsigned char *lane[check_lanes];
    unsigned char *copy_lane[check_lanes] = {};
    uint64_t h[check_lanes];
    size_t words = SIZE_MAX;
    for (int k = 0; k < check_lanes; ++k) {
        const int chunk = k < count ? k : 0;
        lane[k] = data[chunk];
        if (copy)
            copy_lane[k] = copies[chunk];
        h[k] = check_odd ^ length[chunk];
        words = length[chunk] / 8 < words ? length[chunk] / 8 : words;
    }
    for (size_t w = 0; w < words; ++w)
        for (int k = 0; k < check_lanes; ++k) {
            const uint64_t word = word_at(lane[k] + 8 * w);
            h[k] = check_step(h[k], word);
            if (copy)
                std::memcpy(copy_lane[k] + 8 * w, &word, 8);
        }
    for (int k = 0; k < count; ++k) {
        out[k] = finish_chunk_check(h[k], data[k], length[k], 8 * words);
        if (copy)
            std::memcpy(copies[k] + 8 * words, data[k] + 8 * words, length[k] - 8 * words);
    }
}

// The checks of a section's chunks, in order, added to the file's; with a
// copy, the section is also copied there.
template <bool copy>
void add_section(uint64_t *check, const unsigned char *section, size_t length, unsigned char *copy_to = nullptr)
{
    const unsigned char *data[check_lanes];
    unsigned char *copies[check_lanes];
    size_t lengths[check_lanes];
    int count = 0;
    for (size_t position = 0; position < length; position += map_chunk_bytes) {
        data[count] = section + position;
        copies[count] = copy ? copy_to + position : nullptr;
        lengths[count] = length - position < static_cast<size_t>(map_chunk_bytes) ? length - position : map_chunk_bytes;
        if (++count < check_lanes && position + map_chunk_bytes < length)
            continue;
        uint64_t values[check_lanes];
        chunk_checks<copy>(data, lengths, count, values, copies);
        for (int k = 0; k < count; ++k)
            *check = (rotate(*check, 17) ^ values[k]) * check_odd;
        count = 0;
    }
}

}  // namespace

// In the chunks a transfer moves: each map's section of a file on its own.
uint64_t map_check_of_file_bytes(const unsigned char *data, size_t length)
{
    uint64_t check = 0;
    for (size_t start = 0; start < length; start += section_bytes)
        add_section<false>(&check, data + start, length - start < section_bytes ? length - start : section_bytes);
    return check;
}

uint64_t map_check_of_maps()
{
    uint64_t check = 0;
    add_section<false>(&check, dungeon_map, section_bytes);
    add_section<false>(&check, flag_map, section_bytes);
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

uint64_t check_and_copy_into_maps(const unsigned char *file_bytes)
{
    uint64_t check = 0;
    add_section<true>(&check, file_bytes, section_bytes, dungeon_map);
    add_section<true>(&check, file_bytes + section_bytes, section_bytes, flag_map);
    return check;
}
