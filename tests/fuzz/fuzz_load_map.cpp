// Feeds each input to load_map as map/<n>.map in a folder of its own, the
// way the program finds a map file. Only a file of exactly the saved length
// whose bytes are all cells (0 or 1) loads, and then exactly its stored
// bytes; any other must leave every cell as it was and say why.
//
// A whole map file is 16 MB and an input is small, so the first byte may
// make the input stand for a file that repeats it, cut to a length the next
// three bytes pick: a whole file, one short of whole, or one longer; or a
// whole file of the low bits of the input's bytes, which is a map.
//
// There is no window here and no progress screen: the stages' pauses are
// recorded, not slept.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "world/map_files.h"
#include "world/voxel_map.h"

namespace {

constexpr size_t cells = 8000000;
constexpr size_t section = cells - 1;  // the last cell of each map is not stored
constexpr size_t whole = 2 * section;
constexpr int map_number = 3;

std::string folder;       // holds map/
std::string map_path;     // map/<n>.map within it
int caller_folder = -1;   // libFuzzer writes its findings relative to this
int own_folder = -1;
unsigned char *dungeon_before;
unsigned char *flags_before;

void remove_folder()
{
    unlinkat(own_folder, map_path.c_str(), 0);
    unlinkat(own_folder, "map", AT_REMOVEDIR);
    rmdir(folder.c_str());
}

bool set_up()
{
    char pattern[] = "/tmp/uda_fuzz_map_XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    folder = pattern;
    map_path = "map/" + std::to_string(map_number) + ".map";
    caller_folder = open(".", O_RDONLY | O_DIRECTORY);
    own_folder = open(pattern, O_RDONLY | O_DIRECTORY);
    if (caller_folder < 0 || own_folder < 0 || mkdirat(own_folder, "map", 0755) != 0)
        return false;
    atexit(remove_folder);

    test_record_sleeps(true);

    // Values no input is likely to repeat at the same place, odd ones among
    // them, so that a stray or shifted write shows.
    dungeon_map = new unsigned char[cells];
    flag_map = new unsigned char[cells];
    dungeon_before = new unsigned char[cells];
    flags_before = new unsigned char[cells];
    for (size_t i = 0; i < cells; ++i) {
        dungeon_before[i] = static_cast<unsigned char>(i % 241 + 7);
        flags_before[i] = static_cast<unsigned char>(i % 239 + 11);
    }
    memcpy(dungeon_map, dungeon_before, cells);
    memcpy(flag_map, flags_before, cells);
    return true;
}

size_t file_length(const uint8_t *data, size_t size)
{
    if (size < 4)
        return size;
    const size_t pick = static_cast<size_t>(data[1]) << 16 | static_cast<size_t>(data[2]) << 8 | data[3];
    switch (data[0] % 8) {
    case 1:
    case 4:
        return whole;
    case 2:
        return whole - 1 - pick % whole;  // pick 7,999,998 leaves the dungeon section alone
    case 3:
        return whole + pick % 4096;
    default:
        return size;  // the input as it is
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = set_up();
    if (!ready)
        abort();

    // The input repeated: copy it once, then keep doubling what is there.
    static std::vector<unsigned char> file;
    file.resize(file_length(data, size));
    for (size_t done = 0; done < file.size();) {
        const size_t n = done == 0 ? std::min(size, file.size()) : std::min(done, file.size() - done);
        memcpy(file.data() + done, done == 0 ? data : file.data(), n);
        if (done == 0 && size >= 4 && data[0] % 8 == 4)
            for (size_t i = 0; i < n; ++i)
                file[i] &= 1;
        done += n;
    }
    bool all_cells = true;
    for (unsigned char byte : file)
        all_cells = all_cells && byte <= 1;

    if (fchdir(own_folder) != 0)
        abort();
    FILE *f = fopen(map_path.c_str(), "wb");
    if (!f || (!file.empty() && fwrite(file.data(), 1, file.size(), f) != file.size()) || fclose(f) != 0)
        abort();
    test_clear_sleeps();
    const bool loaded = load_map(map_number);
    if (fchdir(caller_folder) != 0)
        abort();

    if (file.size() != whole || !all_cells) {
        // Refused, said why, and not one cell touched.
        if (loaded || map_file_reason[0] == '\0')
            abort();
        if (memcmp(dungeon_map, dungeon_before, cells) != 0 || memcmp(flag_map, flags_before, cells) != 0)
            abort();
        return 0;
    }
    // The dungeon section, then the flag section, byte for byte, with all 17
    // screens; the last cells are kept.
    if (!loaded || map_file_reason[0] != '\0' || test_sleep_count() != 17)
        abort();
    if (memcmp(dungeon_map, file.data(), section) != 0 || memcmp(flag_map, file.data() + section, section) != 0)
        abort();
    if (dungeon_map[cells - 1] != dungeon_before[cells - 1] || flag_map[cells - 1] != flags_before[cells - 1])
        abort();
    memcpy(dungeon_map, dungeon_before, cells);
    memcpy(flag_map, flags_before, cells);
    return 0;
}
