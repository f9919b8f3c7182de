// Feeds each input to the reader of map/<n>.seen as a real file beside a
// map, then saves what it took and reads that back: the second reading must
// take all of it with no reason, and a save after it must give the same
// bytes. Whatever it is not given, the reader names why.
//
// A whole file holds a million bytes of explored cells, far past what an
// input can be, so an input is the file without them:
//   byte 0     0: the explored cells whole; else they are cut after
//              (byte 0 - 1) * 3,922 bytes and the file ends there
//   the rest   the file's header (20 bytes to version 1, 28 after), then
//              what follows the explored cells (the place, marks, notes)
// The explored cells put between them follow a fixed pattern, and a header
// of version 2 or later gets the map's right check, so that the reader goes
// past it as it does beside its own map.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "walk/explored.h"
#include "walk/marks.h"
#include "walk/seen_file.h"
#include "walk/walker.h"
#include "world/map_companion.h"
#include "world/map_files.h"
#include "world/voxel_map.h"

namespace {

constexpr int map_number = 0;
constexpr uint64_t map_check = 0x8badf00d5eedcafeull;
constexpr size_t v1_header = 20, v2_header = 28;
constexpr size_t cut_step = 3922;  // 255 steps span the explored cells

std::string folder;
int caller_folder = -1, own_folder = -1;
std::vector<unsigned char> pattern, file, first_save;

void remove_own_folder()
{
    if (own_folder >= 0) {
        unlinkat(own_folder, "map/0.seen", 0);
        unlinkat(own_folder, "map", AT_REMOVEDIR);
    }
    rmdir(folder.c_str());
}

bool set_up()
{
    const char *parent = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = std::string(parent) + "/uda_fuzz_seen_" + std::to_string(getpid()) + "_XXXXXX";
    if (!mkdtemp(name.data()))
        return false;
    folder = name;
    caller_folder = open(".", O_RDONLY | O_DIRECTORY);
    own_folder = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (caller_folder < 0 || own_folder < 0 || mkdirat(own_folder, "map", 0755) != 0)
        return false;
    atexit(remove_own_folder);

    // Rock in every third cell, so that a saved place can be in rock or not;
    // the walker stands in an open cell, as every save finds it.
    dungeon_map = new_map();
    flag_map = new_map();
    for (int i = 0; i < map_cells; ++i)
        dungeon_map[i] = i % 3 == 0 ? 1 : 0;
    if (!place_walker(101, 100, 100, 2))
        return false;
    pattern.resize(explored_bytes);
    uint32_t state = 2463534242u;
    for (unsigned char &byte : pattern) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<unsigned char>(state >> 24);
    }
    keep_beside_maps(&seen_companion);
    return true;
}

bool write_seen(const unsigned char *data, size_t length)
{
    const int fd = openat(own_folder, "map/0.seen", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < length) {
        const ssize_t n = write(fd, data + done, length - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return close(fd) == 0 && done == length;
}

// Reads map/0.seen as a load does, from the run's own folder.
companion_take read_seen()
{
    if (fchdir(own_folder) != 0)
        abort();
    const companion_take taken = read_companion(map_number, map_check);
    if (fchdir(caller_folder) != 0)
        abort();
    if (!taken.reason || (!taken.taken && taken.reason[0] == '\0'))
        abort();  // a refusal always says why
    // What was left out fits the message line after "Map n loaded; ".
    if (taken.taken && std::strlen(taken.reason) > 49)
        abort();
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = set_up();
    if (!ready)
        abort();

    const unsigned cut = size > 0 ? data[0] : 0;
    const unsigned char *rest = data + (size > 0 ? 1 : 0);
    const size_t rest_size = size > 0 ? size - 1 : 0;
    const size_t header = rest_size >= 8 && rest[7] >= '2' ? v2_header : v1_header;
    const size_t head = rest_size < header ? rest_size : header;
    file.assign(rest, rest + head);
    if (head == v2_header)
        for (int i = 0; i < 8; ++i)
            file[v1_header + i] = static_cast<unsigned char>(map_check >> (8 * i));
    if (head == header) {
        const size_t explored = cut == 0 ? explored_bytes : (cut - 1) * cut_step;
        file.insert(file.end(), pattern.begin(), pattern.begin() + static_cast<long>(explored));
        if (cut == 0)
            file.insert(file.end(), rest + head, rest + rest_size);
    }

    forget_explored();
    forget_marks();
    if (!write_seen(file.data(), file.size()))
        abort();
    const companion_take taken = read_seen();
    int x, y, level, facing;
    float yaw, pitch;
    const seen_place place = place_from_seen_file(&x, &y, &level, &facing, &yaw, &pitch);
    if (!taken.taken) {
        if (place != seen_place_none)
            abort();
        return 0;
    }
    // A place is handed on only when the walker can stand there.
    if (place == seen_place_kept && (!cell_is_open(x, y, level) || facing < 0 || facing > 3))
        abort();
    if (std::memcmp(explored_bits, pattern.data(), explored_bytes) != 0)
        abort();

    // What was taken, saved again, reads back whole and saves the same.
    DWORD length = 0;
    const unsigned char *saved = seen_companion.bytes(map_check, &length);
    first_save.assign(saved, saved + length);
    forget_explored();
    forget_marks();
    if (!write_seen(first_save.data(), first_save.size()))
        abort();
    const companion_take again = read_seen();
    if (!again.taken || again.reason[0] != '\0')
        abort();
    if (place_from_seen_file(&x, &y, &level, &facing, &yaw, &pitch) != seen_place_kept || x != walker_x ||
        y != walker_y || level != walker_level || facing != walker_facing)
        abort();
    saved = seen_companion.bytes(map_check, &length);
    if (length != first_save.size() || std::memcmp(saved, first_save.data(), length) != 0)
        abort();
    return 0;
}
