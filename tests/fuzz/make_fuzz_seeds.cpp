// Writes the seed corpus of the fuzz targets: small BMP and WAVE files of
// every layout their loaders meet, good and broken, and changes to a whole
// map file for the map target.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// One row of this is the whole recipe for a BMP seed: make_bmp turns it into bytes. Width and
// height go into the header with their signs, while the payload is sized from their absolute
// values.
struct bmp_shape {
    const char *name;
    int info_size;    // 40, 108 or 124
    int width, height;
    int bits;
    int extra_offset; // bytes between the headers and the pixels
    long keep;        // bytes to keep, -1 for the whole file
    bool bad_signature;
};

// Overwrites four bytes in place, low byte first, and never grows the vector, so at + 4 must not
// pass its end. add32 is the counterpart that appends.
static void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

static std::vector<uint8_t> make_bmp(const bmp_shape &s)
{
    const long w = s.width < 0 ? -static_cast<long>(s.width) : s.width;
    const long h = s.height < 0 ? -static_cast<long>(s.height) : s.height;
    // Rows are padded up to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15 +
    // 3) & ~3 gives 16.
    const long row = ((w * s.bits / 8) + 3) & ~3L;
    // The header still claims the full size. Without this cap the 60000 x 60000 seed would need
    // about 10.8 GB of pixels.
    const long pixel_bytes = (w > 64 || h > 64) ? 64 : row * h;  // huge sizes: a token payload
    // 14 is the file header's length, so the info sizes 40, 108 and 124 put the pixels at 54, 122
    // and 138 when there is no gap.
    const long offset = 14 + s.info_size + s.extra_offset;
    // The vector starts zeroed, so header fields not set below, and the gap, are zero.
    std::vector<uint8_t> b(static_cast<size_t>(offset + pixel_bytes));
    b[0] = s.bad_signature ? 'X' : 'B';
    b[1] = 'M';
    // Taken before the cut at the end, so a truncated seed still declares its full length:
    // truncated_pixels says 246 bytes (54 + 24 * 8) but holds 100.
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, static_cast<uint32_t>(offset));
    put32(b, 14, static_cast<uint32_t>(s.info_size));
    // The cast keeps a negative number's two's complement bits: a height of -3 is stored as FD FF
    // FF FF.
    put32(b, 18, static_cast<uint32_t>(s.width));
    put32(b, 22, static_cast<uint32_t>(s.height));
    b[26] = 1;
    b[28] = static_cast<uint8_t>(s.bits);
    for (long i = offset; i < static_cast<long>(b.size()); ++i) b[i] = static_cast<uint8_t>(i * 37);
    if (s.keep >= 0 && s.keep < static_cast<long>(b.size())) b.resize(static_cast<size_t>(s.keep));
    return b;
}

// The tag is written as given. Only 0xFFFE brings the longer format chunk; the float32 row's 3
// gets the plain 16-byte one.
struct wave_shape {
    const char *name;
    int tag;  // 1 PCM, 0xFFFE extensible (of PCM)
    int channels, rate, bits;
    int frames;
    bool list_chunk;  // an odd-length chunk between the format and the data
    long keep;        // bytes to keep, -1 for the whole file
};

// Bits above the low 16 are dropped. The low byte goes first, which add32 relies on when it sends
// its low half before its high half.
static void add16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

static void add32(std::vector<uint8_t> &b, uint32_t v)
{
    add16(b, v & 0xFFFF);
    add16(b, v >> 16);
}

// Appends the chunks in file order. The sizes of the format and data chunks are known beforehand,
// but the RIFF length depends on the optional parts, so it is filled in last.
static std::vector<uint8_t> make_wave(const wave_shape &s)
{
    // Bytes in one frame over all channels: 2 channels of 16 bits give 4.
    const uint32_t block = static_cast<uint32_t>(s.channels * s.bits / 8);
    const uint32_t format_size = s.tag == 0xFFFE ? 40 : 16;
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    add32(b, format_size);
    add16(b, static_cast<uint32_t>(s.tag));
    add16(b, static_cast<uint32_t>(s.channels));
    add32(b, static_cast<uint32_t>(s.rate));
    add32(b, static_cast<uint32_t>(s.rate) * block);
    add16(b, block);
    add16(b, static_cast<uint32_t>(s.bits));
    // The 22 counts what follows it: 2 bytes of bits, 4 of zeros, then 2 + 14 for the sub-format.
    // With the 16 plain bytes and the count itself that makes the declared 40.
    if (s.tag == 0xFFFE) {
        add16(b, 22);
        add16(b, static_cast<uint32_t>(s.bits));
        add32(b, 0);
        add16(b, 1);  // the sub-format's first two bytes: PCM
        for (int i = 0; i < 14; ++i) b.push_back(0);
    }
    // The chunk declares 3 bytes and the fourth is padding to an even length. A reader that steps
    // by 3 instead of 4 looks for the data chunk one byte early.
    if (s.list_chunk) b.insert(b.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
    const uint32_t data_size = static_cast<uint32_t>(s.frames) * block;
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    add32(b, data_size);
    for (uint32_t i = 0; i < data_size; ++i) b.push_back(static_cast<uint8_t>(i * 37));
    // The padding byte is left out of data_size but counts in the RIFF length. mono8_8k reaches
    // this with 33 one-byte frames.
    if (data_size & 1) b.push_back(0);
    // The RIFF length leaves out its own first 8 bytes: mono16 is 44 + 128 = 172 bytes and stores
    // 164. It must come before the cut, so that cut_in_data still declares 128 data bytes while
    // holding 16.
    put32(b, 4, static_cast<uint32_t>(b.size() - 8));
    if (s.keep >= 0 && s.keep < static_cast<long>(b.size())) b.resize(static_cast<size_t>(s.keep));
    return b;
}

// Empty bytes still create an empty file, which whole.map needs. A file that can't be opened is
// skipped without a message.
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
    // Made afresh, so that no seed of an older input format stays behind.
    for (const char *target : {"load_bitmap", "load_map", "load_wave", "seen_file"}) {
        // Everything in these four subfolders is deleted, including inputs added by hand; the rest
        // of the root folder stays. A missing folder is no error, and the root is created if
        // needed.
        std::filesystem::remove_all(root / target);
        std::filesystem::create_directories(root / target);
    }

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

    const wave_shape waves[] = {
        {"mono16", 1, 1, 44100, 16, 64, false, -1},
        {"stereo16_48k", 1, 2, 48000, 16, 48, false, -1},
        {"mono8_8k", 1, 1, 8000, 8, 33, true, -1},
        {"stereo8_192k", 1, 2, 192000, 8, 100, false, -1},
        {"extensible", 0xFFFE, 1, 22050, 16, 20, false, -1},
        {"cut_in_data", 1, 1, 44100, 16, 64, false, 60},
        {"cut_in_format", 1, 1, 44100, 16, 64, false, 24},
        {"float32", 3, 1, 44100, 32, 8, false, -1},
    };
    for (const wave_shape &s : waves) write_file(root / "load_wave" / (std::string(s.name) + ".wav"), make_wave(s));

    // The map target's inputs change a whole valid map: a kind byte (the
    // length: 0 whole, 1 short, 2 long; 4: the patch's low bits), where the
    // patch goes and by how much the file is short or long, each three
    // bytes big-endian, then the patch.
    const auto map_input = [](uint8_t kind, uint32_t offset, uint32_t amount, std::vector<uint8_t> patch) {
        // Three bytes hold up to 16,777,215, enough for any offset or shortening within the
        // 15,999,998-byte map.
        std::vector<uint8_t> b = {kind,
                                  static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 8),
                                  static_cast<uint8_t>(offset),
                                  static_cast<uint8_t>(amount >> 16), static_cast<uint8_t>(amount >> 8),
                                  static_cast<uint8_t>(amount)};
        b.insert(b.end(), patch.begin(), patch.end());
        return b;
    };
    // A stored section is 7,999,999 bytes, read in chunks of 1,000,000.
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } map_inputs[] = {
        {"whole.map", {}},
        {"whole_cells_at_start.map", map_input(0, 0, 0, {1, 0, 1, 1})},
        {"whole_low_bits_across_sections.map", map_input(4, 7999996, 0, {7, 2, 255, 1, 0, 3})},
        {"not_cell_first.map", map_input(0, 0, 0, {2})},
        {"not_cell_end_of_chunk.map", map_input(0, 999999, 0, {1, 2})},
        {"not_cell_next_chunk.map", map_input(0, 1000000, 0, {255})},
        {"not_cell_last_dungeon.map", map_input(0, 7999998, 0, {2})},
        {"not_cell_first_flag.map", map_input(0, 7999999, 0, {0x80})},
        {"not_cell_last.map", map_input(0, 15999997, 0, {1, 2, 3})},  // the 2 is the last byte
        {"one_byte_short.map", map_input(1, 0, 0, {})},
        {"empty_file.map", map_input(1, 0, 15999997, {})},
        {"dungeon_section_only.map", map_input(1, 0, 7999998, {1})},
        {"one_chunk.map", map_input(1, 999999, 14999997, {0})},
        {"one_byte_long.map", map_input(2, 0, 0, {})},
        {"long_cells_after_end.map", map_input(2, 15999998, 4095, {1, 1, 0, 1})},
    };
    // The target adds 1 to the amount, so 15999997 empties the file, 7999998 leaves exactly the
    // dungeon section and 14999997 leaves 1,000,000 bytes. whole_low_bits_across_sections becomes
    // 1, 0, 1 at the end of the dungeon section and 1, 0, 1 at the start of the flags.
    for (const auto &m : map_inputs) write_file(root / "load_map" / m.name, m.bytes);

    // The .seen target's inputs: a cut byte (0: the explored cells whole),
    // the header (the target puts the map's check into it), then what
    // follows the explored cells: the place (column, row, level, facing,
    // look), the marks and the notes.
    const auto seen_input = [](uint8_t cut, char version, std::vector<uint8_t> after) {
        // After the cut byte come 8 bytes of signature and version and three 4-byte numbers, which
        // make the 20-byte header of version 1.
        std::vector<uint8_t> b = {cut, 'U', 'D', 'A', 'S', 'E', 'E', 'N', static_cast<uint8_t>(version)};
        for (uint32_t v : {200u, 200u, 200u})
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        // Room for the map's check, which the target overwrites; it brings the header to 28 bytes.
        // Version '9' gets it too, as the target splits the header by the same comparison.
        if (version >= '2') b.insert(b.end(), 8, 0);
        b.insert(b.end(), after.begin(), after.end());
        return b;
    };
    const auto u32 = [](std::vector<uint8_t> &b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Cell (101, 100, 100) is open in the target's map, (102, 100, 100) rock.
    const auto extras = [&](uint32_t x, uint32_t facing, std::vector<std::pair<uint32_t, uint8_t>> marks,
                            std::vector<std::pair<uint32_t, std::string>> notes) {
        // Order matters: six numbers for the place, the last two being the look, then the mark
        // count with 5 bytes per mark, then the note count and the notes.
        std::vector<uint8_t> b;
        for (uint32_t v : {x, 100u, 100u, facing, 0u, 0u}) u32(b, v);
        u32(b, static_cast<uint32_t>(marks.size()));
        for (const auto &m : marks) {
            u32(b, m.first);
            b.push_back(m.second);
        }
        u32(b, static_cast<uint32_t>(notes.size()));
        for (const auto &n : notes) {
            u32(b, n.first);
            // The length is a single byte, so a note can't exceed 255 bytes here. It comes from
            // size(), which is why the note with a zero byte inside is built with an explicit
            // length of 3.
            b.push_back(static_cast<uint8_t>(n.second.size()));
            b.insert(b.end(), n.second.begin(), n.second.end());
        }
        return b;
    };
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } seen_inputs[] = {
        {"v3_marks_and_notes.seen", seen_input(0, '3', extras(101, 2, {{4020101, 1}, {4020104, 3}},
                                                              {{4020101, "stairs down"}, {7, "\xe9t\xe9"}}))},
        {"v3_nothing_marked.seen", seen_input(0, '3', extras(101, 0, {}, {}))},
        {"v3_place_in_rock.seen", seen_input(0, '3', extras(102, 1, {{5, 2}}, {}))},
        {"v3_bad_entries.seen", seen_input(0, '3', extras(101, 4, {{16000000, 1}, {9, 8}, {10, 0}},
                                                         {{16000000, "far"}, {11, ""}, {12, std::string("a\0b", 3)},
                                                          {13, std::string(30, 'x')}}))},
        {"v3_cut_in_the_notes.seen", [&] {
             std::vector<uint8_t> b = seen_input(0, '3', extras(101, 2, {}, {{4020101, "cut off here"}}));
             // Drops the last 5 of the note's 12 letters but not its length byte, so the file ends
             // after "cut off" while promising 12.
             b.resize(b.size() - 5);
             return b;
         }()},
        {"v2.seen", seen_input(0, '2', {})},
        {"v1.seen", seen_input(0, '1', {})},
        {"cut_in_the_cells.seen", seen_input(128, '3', {})},
        {"cut_in_the_header.seen", std::vector<uint8_t>{0, 'U', 'D', 'A', 'S', 'E', 'E', 'N', '3', 200, 0}},
        {"unknown_version.seen", seen_input(0, '9', {})},
    };
    // cut_in_the_cells has cut byte 128, so the target keeps 127 * 3,922 = 498,094 explored bytes.
    // cut_in_the_header has only 10 bytes after its cut byte, too few for a header, so the target
    // adds no explored cells.
    for (const auto &s : seen_inputs) write_file(root / "seen_file" / s.name, s.bytes);
    return 0;
}
