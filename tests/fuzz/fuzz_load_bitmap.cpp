// Feeds each input to load_bitmap through a real file.
#include "world/textures.h"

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
        path = "/tmp/uda_fuzz_bitmap_" + std::to_string(getpid()) + ".bmp";
        atexit(remove_input);
    }
    if (!image_table) image_table = new image_record[100]();
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    image_record &slot = image_table[0];
    if (load_bitmap(path.c_str(), 0) && slot.pixels) {
        // Touch every byte the record claims, so a buffer smaller than
        // width * height * 3 shows up as a read past its end.
        const size_t bytes = static_cast<size_t>(slot.width) * static_cast<size_t>(slot.height) * 3;
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < bytes; ++i) sum = sum + slot.pixels[i];
    }
    delete[] slot.pixels;
    slot = image_record{};
    return 0;
}
