// Feeds each input to load_map through a real map file. A map file is 16 MB
// and an input is short, so the input stands for a file that repeats it,
// cut to a length that its first byte picks: the input's own length, a whole
// file, a file short of whole, or one longer than whole. Without a display the
// progress screens draw into no context; the pauses are recorded, not slept.
#include "frame/frame_layers.h"
#include "platform/testing.h"
#include "world/map_files.h"
#include "world/voxel_map.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t cells = 8000000;
constexpr size_t section = cells - 1;
constexpr size_t whole = 2 * section;
constexpr unsigned char dungeon_before = 0xA5, flag_before = 0x5A;

// The map folder of the working directory, one file per process.
int map_number;
std::string map_path;

void remove_map_file() { std::remove(map_path.c_str()); }

bool set_up()
{
    mkdir("map", 0755);
    map_number = static_cast<int>(getpid());
    map_path = "map/" + std::to_string(map_number) + ".map";
    std::atexit(remove_map_file);
    dungeon_map = new unsigned char[cells];
    flag_map = new unsigned char[cells];
    create_frame_layers();
    test_record_sleeps(true);
    return true;
}

size_t file_length(const uint8_t *data, size_t size)
{
    if (size < 4)
        return size;
    const size_t pick = static_cast<size_t>(data[1]) << 16 | static_cast<size_t>(data[2]) << 8 | data[3];
    switch (data[0] % 4) {
    case 1:
        return whole;
    case 2:
        return whole - 1 - pick % whole;
    case 3:
        return whole + pick % 4096;
    default:
        return size;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = set_up();
    if (!ready)
        abort();
    static std::vector<unsigned char> file;
    file.resize(file_length(data, size));
    // The input repeated: copy it once, then keep doubling what is there.
    for (size_t done = 0; done < file.size();) {
        const size_t n = done == 0 ? std::min(size, file.size()) : std::min(done, file.size() - done);
        memcpy(file.data() + done, done == 0 ? data : file.data(), n);
        done += n;
    }

    FILE *f = std::fopen(map_path.c_str(), "wb");
    if (!f)
        return 0;
    if (!file.empty())
        std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);

    memset(dungeon_map, dungeon_before, cells);
    memset(flag_map, flag_before, cells);
    test_clear_sleeps();
    const bool loaded = load_map(map_number);

    // Whole or longer loads every stored cell as it is; anything shorter
    // changes none. The last cell of each map is never stored.
    if (loaded != (file.size() >= whole))
        abort();
    if (loaded) {
        if (memcmp(dungeon_map, file.data(), section) != 0 || memcmp(flag_map, file.data() + section, section) != 0)
            abort();
    } else {
        static std::vector<unsigned char> untouched_dungeon(cells, dungeon_before), untouched_flags(cells, flag_before);
        if (memcmp(dungeon_map, untouched_dungeon.data(), cells) != 0 ||
            memcmp(flag_map, untouched_flags.data(), cells) != 0)
            abort();
    }
    if (dungeon_map[cells - 1] != dungeon_before || flag_map[cells - 1] != flag_before)
        abort();
    return 0;
}
