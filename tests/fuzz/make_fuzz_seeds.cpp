// Writes the seed corpus of the fuzz targets: small BMP files of every
// layout the loader meets, good and broken, and a few map files.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

struct bmp_shape {
    const char *name;
    int info_size;    // 40, 108 or 124
    int width, height;
    int bits;
    int extra_offset; // bytes between the headers and the pixels
    long keep;        // bytes to keep, -1 for the whole file
    bool bad_signature;
};

static void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

static std::vector<uint8_t> make_bmp(const bmp_shape &s)
{
    const long w = s.width < 0 ? -static_cast<long>(s.width) : s.width;
    const long h = s.height < 0 ? -static_cast<long>(s.height) : s.height;
    const long row = ((w * s.bits / 8) + 3) & ~3L;
    const long pixel_bytes = (w > 64 || h > 64) ? 64 : row * h;  // huge sizes: a token payload
    const long offset = 14 + s.info_size + s.extra_offset;
    std::vector<uint8_t> b(static_cast<size_t>(offset + pixel_bytes));
    b[0] = s.bad_signature ? 'X' : 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, static_cast<uint32_t>(offset));
    put32(b, 14, static_cast<uint32_t>(s.info_size));
    put32(b, 18, static_cast<uint32_t>(s.width));
    put32(b, 22, static_cast<uint32_t>(s.height));
    b[26] = 1;
    b[28] = static_cast<uint8_t>(s.bits);
    for (long i = offset; i < static_cast<long>(b.size()); ++i) b[i] = static_cast<uint8_t>(i * 37);
    if (s.keep >= 0 && s.keep < static_cast<long>(b.size())) b.resize(static_cast<size_t>(s.keep));
    return b;
}

static void write_file(const std::filesystem::path &p, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(p.string().c_str(), "wb");
    if (!f) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::filesystem::create_directories(root / "load_bitmap");
    std::filesystem::create_directories(root / "load_map");

    const bmp_shape shapes[] = {
        {"info40_8x8", 40, 8, 8, 24, 0, -1, false},
        {"info108_at122", 108, 4, 4, 24, 0, -1, false},
        {"info124_at138", 124, 4, 4, 24, 0, -1, false},
        {"odd_width_5x3", 40, 5, 3, 24, 0, -1, false},
        {"odd_width_1x1", 40, 1, 1, 24, 0, -1, false},
        {"top_down_4x3", 40, 4, -3, 24, 0, -1, false},
        {"gap_before_pixels", 40, 2, 2, 24, 16, -1, false},
        {"bits8", 40, 4, 4, 8, 1024, -1, false},
        {"bits32", 40, 4, 4, 32, 0, -1, false},
        {"bad_signature", 40, 2, 2, 24, 0, -1, true},
        {"truncated_header", 40, 2, 2, 24, 0, 30, false},
        {"truncated_pixels", 40, 8, 8, 24, 0, 100, false},
        {"huge", 40, 60000, 60000, 24, 0, -1, false},
        {"negative_width", 40, -4, 4, 24, 0, -1, false},
        {"overflowing", 40, 0x7fffffff, 0x7fffffff, 24, 0, -1, false},
        {"zero_size", 40, 0, 0, 24, 0, -1, false},
    };
    for (const bmp_shape &s : shapes) write_file(root / "load_bitmap" / (std::string(s.name) + ".bmp"), make_bmp(s));

    write_file(root / "load_map" / "empty.map", {});
    write_file(root / "load_map" / "short.map", std::vector<uint8_t>(1000, 1));
    std::vector<uint8_t> mixed(4096);
    for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = static_cast<uint8_t>(i % 3);
    write_file(root / "load_map" / "mixed.map", mixed);
    // The map target reads a first byte of 1, 2 or 3 as a file built from the
    // input: whole, short of whole by a picked amount, or longer; 4 as a
    // whole file of the low bits of the input's bytes.
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } map_lengths[] = {
        {"whole_not_cells.map", {1, 0, 0, 0, 0, 1, 2, 255}},
        {"whole_cells.map", {1, 0, 0, 0, 0, 1, 1, 0}},
        {"whole_low_bits.map", {4, 0, 0, 0, 7, 2, 255, 1}},
        {"one_byte_short.map", {2, 0, 0, 0, 1, 0}},
        {"dungeon_section_only.map", {2, 0x7a, 0x11, 0xfe, 0, 1}},  // 7,999,998 short: 7,999,999 bytes
        {"one_chunk.map", {2, 0xe4, 0xe1, 0xbd, 1, 1}},            // 14,999,997 short: 1,000,000 bytes
        {"one_byte_long.map", {3, 0, 0, 1, 1, 0, 7}},
    };
    for (const auto &m : map_lengths) write_file(root / "load_map" / m.name, m.bytes);
    return 0;
}
