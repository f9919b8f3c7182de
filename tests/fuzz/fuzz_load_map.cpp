// Feeds each input to load_map as map/<n>.map in a folder of its own, the
// way the program finds a map file. Only a file of exactly the saved length
// whose bytes are all cells (0 or 1) loads, and then exactly its stored
// bytes; any other must leave every cell as it was and say why.
//
// A whole map file is 16 MB and an input is small, so an input is a change
// to a fixed valid map that stays on disk between inputs:
//   byte 0     bits 0-1: the file's length: whole (0 or 3), short (1), long (2);
//              bit 2: the patch's bytes stand for their low bit, so they are cells
//   bytes 1-3  where the patch goes, big-endian, modulo the file's length
//   bytes 4-6  big-endian n: short by 1 + n % whole bytes (down to an empty
//              file), or long by 1 + n % 4096
//   the rest   the patch, written over the file and cut at its end
// Missing header bytes count as 0, so an empty input is the valid map itself.
// Only the patch and the cut or added length are written for an input, and
// put back after it, so that the loader sees a real file at little cost.
//
// There is no window here: the stages' pauses are recorded, not slept, and
// the screens' texts kept.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

constexpr size_t cells = map_cells;
constexpr size_t section = cells - 1;  // the last cell of each map is not stored
constexpr size_t whole = 2 * section;
constexpr size_t header_bytes = 7;
constexpr size_t longest_extra = 4096;
constexpr int map_number = 3;

std::string folder;      // holds map/
std::string map_path;    // map/<n>.map within it
int caller_folder = -1;  // where libFuzzer writes its findings, unless told a path
int own_folder = -1;
int map_fd = -1;         // the map file, always the base map between inputs

std::vector<unsigned char> base;   // the valid map the inputs change
std::vector<unsigned char> image;  // what the file holds while an input is loaded
std::vector<unsigned char> patch;
unsigned char *own_pages[4];  // the maps' and the spares' pages, in any order
unsigned char *dungeon_before;
unsigned char *flags_before;
const char *last_screen;
int screens;

// Removes <name>/map with all in it, then <name> unless something else is
// left there (a finding that libFuzzer wrote into the working folder).
void remove_run_folder(int parent, const char *name)
{
    const int run = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (run < 0)
        return;
    // The loader may leave files of its own beside the map (a lock file).
    const int maps = openat(run, "map", O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (DIR *d = maps < 0 ? nullptr : fdopendir(maps)) {
        while (const dirent *entry = readdir(d))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                unlinkat(dirfd(d), entry->d_name, 0);
        closedir(d);
    } else if (maps >= 0) {
        close(maps);
    }
    unlinkat(run, "map", AT_REMOVEDIR);
    close(run);
    unlinkat(parent, name, AT_REMOVEDIR);
}

void remove_own_folder()
{
    if (map_fd >= 0)
        close(map_fd);
    remove_run_folder(AT_FDCWD, folder.c_str());
}

// A run that ends on a finding runs no exit handlers: the folders (and the
// 16 MB maps) of this user's runs whose process is gone are removed here.
void remove_dead_runs(const char *parent)
{
    DIR *d = opendir(parent);
    if (!d)
        return;
    while (const dirent *entry = readdir(d)) {
        long pid = 0;
        char rest = 0;
        struct stat about;
        if (sscanf(entry->d_name, "uda_fuzz_map_%ld_%c", &pid, &rest) != 2 || pid <= 0 ||
            fstatat(dirfd(d), entry->d_name, &about, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(about.st_mode) ||
            about.st_uid != getuid())
            continue;
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            remove_run_folder(dirfd(d), entry->d_name);
    }
    closedir(d);
}

void record_screen(const map_stage &stage)
{
    last_screen = stage.text;
    ++screens;
}

bool write_at(const unsigned char *data, size_t length, size_t offset)
{
    while (length > 0) {
        const ssize_t n = pwrite(map_fd, data, length, static_cast<off_t>(offset));
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<size_t>(n);
        offset += static_cast<size_t>(n);
    }
    return true;
}

// Pages of their own, so that a refused load can find them read-only.
unsigned char *map_pages()
{
    void *p = mmap(nullptr, cells, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<unsigned char *>(p);
}

bool set_up()
{
    // A folder in memory where there is one: the cut tails rewritten after
    // each input need never reach a disk.
    const char *parent = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    remove_dead_runs(parent);
    std::string pattern = std::string(parent) + "/uda_fuzz_map_" + std::to_string(getpid()) + "_XXXXXX";
    if (!mkdtemp(pattern.data()))
        return false;
    folder = pattern;
    map_path = "map/" + std::to_string(map_number) + ".map";
    caller_folder = open(".", O_RDONLY | O_DIRECTORY);
    own_folder = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (caller_folder < 0 || own_folder < 0 || mkdirat(own_folder, "map", 0755) != 0)
        return false;
    atexit(remove_own_folder);

    // Cells in no pattern a shifted, swapped or skipped copy would keep.
    base.resize(whole);
    uint32_t state = 2463534242u;
    for (size_t i = 0; i < whole; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        base[i] = static_cast<unsigned char>(state >> 31);
    }
    image = base;
    map_fd = openat(own_folder, map_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (map_fd < 0 || !write_at(base.data(), whole, 0))
        return false;

    test_record_sleeps(true);
    report_map_stages_to(record_screen);

    // Values that are not cells, so that a cell a load failed to write shows.
    // The load reads into the spares and trades them for the maps: all four
    // are pages of this harness, and whichever two are the maps are the two
    // made read-only.
    dungeon_map = map_pages();
    flag_map = map_pages();
    spare_dungeon_map = map_pages();
    spare_flag_map = map_pages();
    dungeon_before = new unsigned char[cells];
    flags_before = new unsigned char[cells];
    if (!dungeon_map || !flag_map || !spare_dungeon_map || !spare_flag_map)
        return false;
    own_pages[0] = dungeon_map;
    own_pages[1] = flag_map;
    own_pages[2] = spare_dungeon_map;
    own_pages[3] = spare_flag_map;
    for (size_t i = 0; i < cells; ++i) {
        dungeon_before[i] = static_cast<unsigned char>(i % 241 + 7);
        flags_before[i] = static_cast<unsigned char>(i % 239 + 11);
    }
    memcpy(dungeon_map, dungeon_before, cells);
    memcpy(flag_map, flags_before, cells);
    return true;
}

// A refused load must not write a cell: while it runs the maps are
// read-only, so such a write is reported as a SEGV on a WRITE, at the line
// that makes it. The spares stay writable, as the load fills them.
void maps_writable(bool writable)
{
    const int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
    if (mprotect(dungeon_map, cells, protection) != 0 || mprotect(flag_map, cells, protection) != 0)
        abort();
}

size_t number_at(const uint8_t *data, size_t size, size_t at)
{
    size_t value = 0;
    for (size_t i = at; i < at + 3; ++i)
        value = value << 8 | (i < size ? data[i] : 0);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = set_up();
    if (!ready)
        abort();

    const unsigned kind = size > 0 ? data[0] : 0;
    const size_t amount = number_at(data, size, 4);
    size_t length = whole;
    if ((kind & 3) == 1)
        length = whole - 1 - amount % whole;
    else if ((kind & 3) == 2)
        length = whole + 1 + amount % longest_extra;
    const size_t offset = length == 0 ? 0 : number_at(data, size, 1) % length;
    const size_t given = size > header_bytes ? size - header_bytes : 0;
    patch.assign(data + std::min(size, header_bytes), data + std::min(size, header_bytes) + given);
    patch.resize(std::min(given, length - offset));
    if (kind & 4)
        for (unsigned char &byte : patch)
            byte &= 1;

    // The file as the input has it: cut or lengthened (with zeros), then patched.
    if ((length != whole && ftruncate(map_fd, static_cast<off_t>(length)) != 0) ||
        !write_at(patch.data(), patch.size(), offset))
        abort();
    bool all_cells = true;
    for (unsigned char byte : patch)
        all_cells = all_cells && byte <= 1;
    const bool loadable = length == whole && all_cells;
    if (loadable)
        std::copy(patch.begin(), patch.end(), image.begin() + offset);

    if (fchdir(own_folder) != 0)
        abort();
    test_clear_sleeps();
    screens = 0;
    last_screen = nullptr;
    if (!loadable)
        maps_writable(false);
    const map_result result = load_map(map_number);
    const bool loaded = result.outcome == map_done;
    const char *const reason = result.reason;
    if (!loadable)
        maps_writable(true);
    if (fchdir(caller_folder) != 0)
        abort();

    if (!loadable) {
        // Refused, with the maps read-only throughout; said why, and showed it last.
        if (loaded || reason[0] == '\0' || !last_screen || strcmp(last_screen, reason) != 0)
            abort();
    } else {
        // The dungeon section, then the flag section, byte for byte, with all
        // 17 screens; the last cells are kept.
        if (!loaded || reason[0] != '\0' || test_sleep_count() != 17 || screens != 17)
            abort();
        if (memcmp(dungeon_map, image.data(), section) != 0 || memcmp(flag_map, image.data() + section, section) != 0)
            abort();
        if (dungeon_map[cells - 1] != dungeon_before[cells - 1] || flag_map[cells - 1] != flags_before[cells - 1])
            abort();
        // The harness's four pages still, each once: a load only trades them.
        const unsigned char *const now[4] = {dungeon_map, flag_map, spare_dungeon_map, spare_flag_map};
        for (const unsigned char *page : own_pages)
            if (std::count(now, now + 4, page) != 1)
                abort();
        memcpy(dungeon_map, dungeon_before, cells);
        memcpy(flag_map, flags_before, cells);
        std::copy_n(base.begin() + offset, patch.size(), image.begin() + offset);
    }

    // Back to the base map for the next input.
    const size_t patched_end = std::min(offset + patch.size(), whole);
    if ((length != whole && ftruncate(map_fd, static_cast<off_t>(whole)) != 0) ||
        (offset < patched_end && !write_at(base.data() + offset, patched_end - offset, offset)) ||
        (length < whole && !write_at(base.data() + length, whole - length, length)))
        abort();
    return 0;
}
