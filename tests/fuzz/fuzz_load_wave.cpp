// Feeds each input to load_wave through a real file.
#include "world/sounds.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

static std::string path;

static void remove_input() { unlink(path.c_str()); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (path.empty()) {
        path = "/tmp/uda_fuzz_wave_" + std::to_string(getpid()) + ".wav";
        atexit(remove_input);
    }
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    sound_clip clip{};
    if (load_wave(path.c_str(), &clip).loaded) {
        // Touch every sample the clip claims, so a buffer shorter than
        // frames * channels shows up as a read past its end.
        const size_t samples = static_cast<size_t>(clip.frames) * static_cast<size_t>(clip.channels);
        volatile int16_t sum = 0;
        for (size_t i = 0; i < samples; ++i) sum = static_cast<int16_t>(sum + clip.samples[i]);
    }
    release_sound(&clip);
    return 0;
}
