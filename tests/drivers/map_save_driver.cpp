// One saver of the save race: saves maps of a chosen pattern as a map number
// in a chosen run folder, so that a test can run several at once and kill
// them. Each progress screen is a line on standard output, then a real pause
// (the one-second pauses themselves are recorded, not slept); at the screen
// asked to hold at, it waits for a byte on standard input. The last line says
// whether the save went through and why not; the exit status says the same.
//
// With a sixth argument it also keeps a small file beside the map,
// map/<n>.seen, and the nth MoveFileExA of the save (2: the companion's,
// right after the map's) kills it; 0 kills nothing.
//
//   map_save_driver <folder> <map number> <pattern> <pause ms> <hold at screen, 0: none> [<kill at move>]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "drivers/race_maps.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "world/map_files.h"
#include "world/voxel_map.h"

namespace {

int screens;
int pause_ms;
int hold_at;

// What the driver keeps beside its map: the map's check, as text.
char companion_bytes[64];
const unsigned char *driver_companion_bytes(uint64_t check, DWORD *length)
{
    *length = static_cast<DWORD>(snprintf(companion_bytes, sizeof companion_bytes, "driver %llx\n",
                                          static_cast<unsigned long long>(check)));
    return reinterpret_cast<const unsigned char *>(companion_bytes);
}
companion_take driver_companion_take(const unsigned char *, DWORD, uint64_t) { return {true, ""}; }
const map_companion driver_companion = {"seen", "driver's file", 64, driver_companion_bytes, driver_companion_take};

void on_screen(const map_stage &stage)
{
    ++screens;
    printf("screen %d %s\n", screens, stage.text);
    fflush(stdout);
    if (screens == hold_at) {
        char byte;
        if (read(0, &byte, 1) < 0)
            _exit(5);
    }
    timespec wait = {pause_ms / 1000, (pause_ms % 1000) * 1000000L};
    nanosleep(&wait, nullptr);
}

}  // namespace

int main(int argc, char **argv)
{
    if ((argc != 6 && argc != 7) || chdir(argv[1]) != 0) {
        fprintf(stderr, "usage: map_save_driver folder number pattern pause_ms hold_at [kill_at_move]\n");
        return 2;
    }
    if (argc == 7) {
        keep_beside_maps(&driver_companion);
        if (atoi(argv[6]) > 0)
            test_kill_at_call("MoveFileExA", atoi(argv[6]));
    }
    const int number = atoi(argv[2]);
    const int pattern = atoi(argv[3]);
    pause_ms = atoi(argv[4]);
    hold_at = atoi(argv[5]);

    dungeon_map = new_map();
    flag_map = new_map();
    for (size_t i = 0; i < static_cast<size_t>(map_cells); ++i) {
        dungeon_map[i] = race_dungeon_cell(pattern, i);
        flag_map[i] = race_flag_cell(pattern, i);
    }
    test_record_sleeps(true);
    report_map_stages_to(on_screen);
    const map_result result = save_map(number);
    const bool saved = result.outcome == map_done;
    printf("%s %s\n", saved ? "saved" : "refused", result.reason);
    fflush(stdout);
    free_maps();
    return saved ? 0 : 1;
}
