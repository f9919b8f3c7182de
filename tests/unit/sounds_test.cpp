// The WAVE reader over small generated files: what loads and exactly into
// what, what is refused and why, and the failure lines of a program's
// sounds; and the sounds the build made, all of which load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "support/file_folder.h"
#include "support/files.h"
#include "walk/walk_sounds.h"
#include "world/sounds.h"

namespace {

// A WAVE file; every field can be bent.
struct wave_file {
    // The format code written first in the chunk: 1 is PCM, 3 is IEEE float, and 0xFFFE says the
    // real coding is in sub_tag.
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    int block = -1;          // -1: channels * bits / 8
    uint32_t fmt_size = 16;  // 40 for the extensible form
    uint16_t sub_tag = 1;    // the extensible form's coding
    // Counted one by one, not by frame: with two channels these six make three interleaved frames.
    // For 8-bit files each value goes out as a raw unsigned byte.
    std::vector<int> samples = {0, 1000, -1000, 32767, -32768, 5};
    std::string before_data;  // whole chunks between the format and the data
    bool data_first = false;  // the data chunk ahead of the format
    // The two deltas bend the sizes the headers declare, never the bytes that follow, so a header
    // can disagree with its contents.
    long riff_size_delta = 0;
    long data_size_delta = 0;
    long cut = 0;  // bytes taken off the end
    // Both go in at their own length, so they must stay four characters for the chunks to start at
    // byte 12.
    std::string magic = "RIFF", kind = "WAVE";
};

// Low byte first, as RIFF wants; higher bits are dropped, so 0xFFFE becomes FE FF.
void put16(std::vector<unsigned char> &b, uint32_t v)
{
    b.push_back((unsigned char)v);
    b.push_back((unsigned char)(v >> 8));
}

// Low half first, so 44100 (0xAC44) becomes 44 AC 00 00.
void put32(std::vector<unsigned char> &b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Builds the format and data bodies, wraps them as chunks, then puts the RIFF header in front. The
// default file has 12 bytes of header, 8 + 16 of format and 8 + 12 of data: 56 bytes. The cuts in
// the refusal cases are reckoned from this layout.
std::vector<unsigned char> make_wave(const wave_file &w)
{
    std::vector<unsigned char> format;
    put16(format, w.tag);
    put16(format, w.channels);
    put32(format, w.rate);
    // Derived unless set: 16-bit mono gives 2. Zero is a value to test with, which is why -1 marks
    // "not set".
    const uint32_t block = w.block < 0 ? w.channels * w.bits / 8u : (uint32_t)w.block;
    put32(format, w.rate * block);
    put16(format, block);
    put16(format, w.bits);
    // The extension's own length: 22 for the 40-byte form. The zeros after it fill up to byte 24,
    // where sub_tag belongs, so a chunk of exactly 24 bytes ends just before its coding.
    if (w.fmt_size >= 18) put16(format, w.fmt_size - 18);
    while (format.size() < 24 && format.size() < w.fmt_size) format.push_back(0);
    if (w.fmt_size >= 40) put16(format, w.sub_tag);
    while (format.size() < w.fmt_size) format.push_back(0);
    // Matters for sizes under 16: at 14 bytes this takes off the bits field, already written
    // above.
    format.resize(w.fmt_size);

    std::vector<unsigned char> data;
    for (int s : w.samples) {
        if (w.bits == 8) data.push_back((unsigned char)s);
        else put16(data, (uint32_t)(int16_t)s);
    }
    std::vector<unsigned char> chunks;
    // The declared size is that of the body plus the delta. The pad byte after an odd body is not
    // counted in it, so a reader has to step over it by itself.
    auto chunk = [&](const char *id, const std::vector<unsigned char> &body, long size_delta) {
        chunks.insert(chunks.end(), id, id + 4);
        put32(chunks, (uint32_t)((long)body.size() + size_delta));
        chunks.insert(chunks.end(), body.begin(), body.end());
        if (body.size() & 1) chunks.push_back(0);
    };
    if (w.data_first) chunk("data", data, w.data_size_delta);
    chunk("fmt ", format, 0);
    // Copied as it stands, so before_data must bring its own chunk header and pad byte.
    chunks.insert(chunks.end(), w.before_data.begin(), w.before_data.end());
    if (!w.data_first) chunk("data", data, w.data_size_delta);

    std::vector<unsigned char> b(w.magic.begin(), w.magic.end());
    // Counts the kind and the chunks but not the first 8 bytes: 48 for the default file. A delta
    // of -4 ends the RIFF at byte 52, inside the data that runs to byte 56.
    put32(b, (uint32_t)(4 + (long)chunks.size() + w.riff_size_delta));
    b.insert(b.end(), w.kind.begin(), w.kind.end());
    b.insert(b.end(), chunks.begin(), chunks.end());
    // Cut last, after the sizes are written, so the headers still promise the full length. The cut
    // must not exceed the file. Taking 20 bytes off the default file removes exactly its data
    // chunk.
    b.resize(b.size() - (size_t)w.cut);
    return b;
}

// A chunk of another kind, its length odd, so a pad byte follows it.
const std::string list_chunk = std::string("LIST\x03\x00\x00\x00" "abc", 11) + std::string(1, '\0');

wave_load parse(const std::vector<unsigned char> &bytes, sound_clip *clip)
{
    return parse_wave(bytes.data(), bytes.size(), clip);
}

std::vector<int> samples_of(const sound_clip &clip)
{
    // Interleaved samples, frames times channels of them; widened to int to compare with the
    // expected lists.
    return std::vector<int>(clip.samples, clip.samples + (size_t)clip.frames * clip.channels);
}

// Each row bends a good file just enough for one reason, or hands over raw bytes too short for a
// header, so the reason shows which check spoke.
TEST(parse_wave, refuses_each_kind_of_bad_file_and_leaves_the_clip_as_it_was)
{
    // Starts from the default, loadable wave_file, applies the row's change and returns the bytes.
    auto with = [](auto change) {
        wave_file w;
        change(w);
        return make_wave(w);
    };
    // One second over the limit, at a rate that needs no conversion.
    const std::vector<int> thirty_one_seconds(44100 * 31, 0);
    const struct {
        const char *name;
        std::vector<unsigned char> bytes;
        const char *reason;
    } cases[] = {
        {"empty", {}, "not a RIFF WAVE file"},
        {"eleven bytes", std::vector<unsigned char>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'}, "not a RIFF WAVE file"},
        {"not RIFF", with([](wave_file &w) { w.magic = "RIFX"; }), "not a RIFF WAVE file"},
        {"RIFF of another kind", with([](wave_file &w) { w.kind = "AVI "; }), "not a RIFF WAVE file"},
        {"header alone", with([](wave_file &w) { w.cut = (long)make_wave(w).size() - 12; }), "no format chunk"},
        {"data before the format", with([](wave_file &w) { w.data_first = true; }),
         "no format chunk before the sound data"},
        {"format chunk of 14 bytes", with([](wave_file &w) { w.fmt_size = 14; }), "format chunk too short"},
        {"cut inside the format", with([](wave_file &w) { w.cut = (long)make_wave(w).size() - 30; }),
         "format chunk cut short"},
        {"no data chunk", with([](wave_file &w) { w.cut = 20; }), "no sound data"},
        {"empty data", with([](wave_file &w) { w.samples.clear(); }), "no sound data"},
        {"half a frame of data", with([](wave_file &w) { w.bits = 8, w.channels = 2, w.samples = {9}; }),
         "no sound data"},
        {"IEEE floats", with([](wave_file &w) { w.tag = 3; }), "not PCM"},
        {"compressed", with([](wave_file &w) { w.tag = 2; }), "not PCM"},
        {"extensible of floats", with([](wave_file &w) { w.tag = 0xFFFE, w.fmt_size = 40, w.sub_tag = 3; }), "not PCM"},
        {"extensible too short for its coding", with([](wave_file &w) { w.tag = 0xFFFE, w.fmt_size = 24; }),
         "not PCM"},
        {"no channels", with([](wave_file &w) { w.channels = 0, w.block = 2; }), "not mono or stereo"},
        {"six channels", with([](wave_file &w) { w.channels = 6; }), "not mono or stereo"},
        {"24 bits", with([](wave_file &w) { w.bits = 24; }), "not 8 or 16 bits a sample"},
        {"rate 0", with([](wave_file &w) { w.rate = 0; }), "sample rate not supported"},
        {"rate 7999", with([](wave_file &w) { w.rate = 7999; }), "sample rate not supported"},
        {"rate 192001", with([](wave_file &w) { w.rate = 192001; }), "sample rate not supported"},
        {"block of 3 for 16-bit mono", with([](wave_file &w) { w.block = 3; }), "block size does not match the format"},
        {"block of 0", with([](wave_file &w) { w.block = 0; }), "block size does not match the format"},
        {"data cut short", with([](wave_file &w) { w.cut = 2; }), "sound data cut short"},
        {"data longer than the RIFF says", with([](wave_file &w) { w.riff_size_delta = -4; }), "sound data cut short"},
        {"data size of 4 GB", with([](wave_file &w) { w.data_size_delta = 0x7FFFFFFF; }), "sound data cut short"},
        {"31 seconds", with([&](wave_file &w) { w.samples = thirty_one_seconds; }), "longer than 30 seconds"},
    };
    for (const auto &c : cases) {
        // The clip points at this stack array, so a refusal that released or replaced the old
        // samples would show. For the same reason the clip is not released here.
        int16_t kept[2] = {7, 8};
        sound_clip clip{kept, 2, 1};
        const wave_load load = parse(c.bytes, &clip);
        EXPECT_FALSE(load.loaded) << c.name;
        EXPECT_STREQ(load.reason, c.reason) << c.name;
        EXPECT_TRUE(clip.samples == kept && clip.frames == 2 && clip.channels == 1) << c.name;
    }
}

TEST(parse_wave, takes_pcm_in_its_forms_to_16_bits_at_44100)
{
    // The same values as wave_file's default, so rows that leave the samples alone expect these.
    // They include both ends of the 16-bit range, which must come through unchanged.
    const std::vector<int> samples16 = {0, 1000, -1000, 32767, -32768, 5};
    const struct {
        const char *name;
        wave_file file;
        int channels;
        std::vector<int> expected;
    } cases[] = {
        {"16-bit mono", {}, 1, samples16},
        {"16-bit stereo",
         [] {
             wave_file w;
             w.channels = 2;
             return w;
         }(),
         2, samples16},
        // 8-bit samples are unsigned: 128 is silence.
        {"8-bit mono",
         [] {
             wave_file w;
             w.bits = 8;
             // Each byte becomes (value - 128) * 256, so 255 gives 32512 and 0 gives -32768.
             w.samples = {128, 255, 0, 129};
             return w;
         }(),
         1, {0, 127 * 256, -128 * 256, 256}},
        {"extensible PCM",
         [] {
             wave_file w;
             w.tag = 0xFFFE;
             // At 40 bytes make_wave writes sub_tag, whose default of 1 makes this PCM.
             w.fmt_size = 40;
             return w;
         }(),
         1, samples16},
        // Other chunks are passed over, pad byte included; what follows the
        // RIFF's own length is not read, and a RIFF length past the file's
        // end is read as far as the file goes.
        {"a LIST chunk of odd length before the data",
         [] {
             wave_file w;
             // Twelve bytes in the file though its size field says 3: 8 of header, 3 of body, 1 of
             // pad. Stepping 11 would miss the data chunk's name.
             w.before_data = list_chunk;
             return w;
         }(),
         1, samples16},
        {"a longer RIFF length",
         [] {
             wave_file w;
             // Declares 1048 bytes where 48 follow.
             w.riff_size_delta = 1000;
             return w;
         }(),
         1, samples16},
        {"an odd data chunk's last byte dropped",
         [] {
             wave_file w;
             w.bits = 8;
             w.channels = 2;
             // Three bytes at 2 a frame: 128 and 129 make the one whole frame, 130 is left over.
             // The pad byte after it must not be taken as its right-hand partner.
             w.samples = {128, 129, 130};
             return w;
         }(),
         2, {0, 256}},
        // Each new frame lies between the two old frames around it.
        {"22050 Hz doubled between its frames",
         [] {
             wave_file w;
             w.rate = 22050;
             // New frames fall at old positions 0, 0.5, 1, 1.5, 2 and 2.5. The one at 1.5 is
             // halfway from 1000 to -1000, so 0; the one at 2.5 has no frame after it and repeats
             // the last.
             w.samples = {0, 1000, -1000};
             return w;
         }(),
         1, {0, 500, 1000, 0, -1000, -1000}},
    };
    for (const auto &c : cases) {
        sound_clip clip{};
        // The file's bytes are a temporary, gone after this line, while the samples are read
        // below: the clip must not point into them.
        const wave_load load = parse(make_wave(c.file), &clip);
        ASSERT_TRUE(load.loaded) << c.name << ": " << load.reason;
        EXPECT_STREQ(load.reason, "") << c.name;
        EXPECT_EQ(clip.channels, c.channels) << c.name;
        EXPECT_EQ(samples_of(clip), c.expected) << c.name;
        release_sound(&clip);
        EXPECT_EQ(clip.samples, nullptr) << c.name;
    }
}

TEST(parse_wave, other_rates_keep_the_sound_length)
{
    // rate, frames in, frames at 44100
    const uint32_t rows[][3] = {{48000, 4800, 4410}, {8000, 800, 4410}, {192000, 19200, 4410}, {11025, 3, 12}};
    // Frames out are frames in * 44100 / rate: 4800 at 48000 give 4410, 3 at 11025 give 12. The
    // rates 8000 and 192000 are the ends of the accepted range; the refusal test has 7999 and
    // 192001.
    for (const auto &row : rows) {
        wave_file w;
        w.rate = row[0];
        w.samples.assign(row[1], 300);
        sound_clip clip{};
        ASSERT_TRUE(parse(make_wave(w), &clip).loaded) << row[0];
        EXPECT_EQ(clip.frames, (int)row[2]) << row[0];
        // A steady level stays that level.
        for (int i = 0; i < clip.frames; ++i) ASSERT_EQ(clip.samples[i], 300) << row[0] << " frame " << i;
        release_sound(&clip);
    }
}

class load_wave_test : public file_folder_test {};

TEST_F(load_wave_test, reasons_name_what_the_system_refused)
{
    test_reset_platform();
    // A folder with a sound's name: it exists, but cannot be opened as a file.
    std::filesystem::create_directories("sounds/folder.wav");
    ASSERT_TRUE(write_file("sounds/good.wav", make_wave(wave_file{})));
    ASSERT_TRUE(write_file("sounds/huge.wav", {}));
    // One byte over the limit. The grown file holds zeros, which would be refused as not RIFF, so
    // the reason expected below shows that the size is checked first.
    std::filesystem::resize_file("sounds/huge.wav", largest_sound_file + 1);
    const struct {
        const char *path;
        const char *reason;
    } cases[] = {
        {".\\sounds\\good.wav", ""},
        {".\\sounds\\missing.wav", "no such file"},
        {".\\nowhere\\missing.wav", "no such folder"},
        {".\\sounds\\folder.wav", "access denied"},
        {".\\sounds\\huge.wav", "file too large"},
    };
    for (const auto &c : cases) {
        sound_clip clip{};
        const wave_load load = load_wave(c.path, &clip);
        // An empty reason stands for success, so the row needs no separate flag.
        EXPECT_EQ(load.loaded, *c.reason == '\0') << c.path;
        EXPECT_STREQ(load.reason, c.reason) << c.path;
        // Also reached by rows that loaded nothing, so release_sound has to accept a zeroed clip.
        release_sound(&clip);
    }
    sound_clip clip{};
    // The same file loaded in the loop above, so the failure can come from nothing but the read.
    test_fail_next("ReadFile");
    EXPECT_STREQ(load_wave(".\\sounds\\good.wav", &clip).reason, "read error");
    EXPECT_EQ(clip.samples, nullptr);
}

TEST_F(load_wave_test, each_sound_that_does_not_load_is_named_once_and_stays_silent)
{
    std::filesystem::create_directories("sounds");
    ASSERT_TRUE(write_file("sounds/good.wav", make_wave(wave_file{})));
    ASSERT_TRUE(write_file("sounds/bad.wav", {'R', 'I', 'F', 'F'}));
    const char *const names[] = {"good", "missing", "bad"};
    // Zeroed, because a sound that fails leaves its clip as it was, and null samples are what mark
    // it silent.
    sound_clip clips[3] = {};
    ::testing::internal::CaptureStderr();
    // One of the three loads. The lines on stderr follow the order of the names.
    EXPECT_EQ(load_sounds("uda_walk", ".\\sounds\\", names, 3, clips), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "uda_walk: cannot load sound .\\sounds\\missing.wav: no such file\n"
              "uda_walk: cannot load sound .\\sounds\\bad.wav: not a RIFF WAVE file\n");
    // The default file's six mono samples. Each clip keeps the index of its name; a failure does
    // not shift the later ones.
    EXPECT_EQ(clips[0].frames, 6);
    EXPECT_EQ(clips[1].samples, nullptr);
    EXPECT_EQ(clips[2].samples, nullptr);
    release_sound(&clips[0]);
}

TEST(made_sounds, every_sound_of_the_walk_loads_short_and_under_full_scale)
{
    const std::string folder = std::string(UDA_RUN_DIR) + "/sounds/";
    for (const char *name : sound_names) {
        sound_clip clip{};
        const wave_load load = load_wave((folder + name + ".wav").c_str(), &clip);
        ASSERT_TRUE(load.loaded) << name << ": " << load.reason;
        EXPECT_EQ(clip.channels, 1) << name;
        // At most a second and a half.
        EXPECT_LE(clip.frames, sound_rate * 3 / 2) << name;
        int peak = 0;
        // Taken as int, so that -32768 counts as 32768, which 16 bits cannot hold.
        for (int i = 0; i < clip.frames; ++i) peak = std::max(peak, std::abs((int)clip.samples[i]));
        // Loud enough to hear, and at least 10 dB under full scale, so that
        // several together stay under the mixer's limit.
        EXPECT_GT(peak, 1000) << name;
        // 32768 / 10^(10/20) is about 10362.
        EXPECT_LT(peak, 10362) << name;
        // Starts and ends at rest: no click.
        EXPECT_EQ(clip.samples[0], 0) << name;
        // The last index is valid because a file without a whole frame does not load. A remainder
        // of 8 is about 0.02% of full scale.
        EXPECT_LE(std::abs((int)clip.samples[clip.frames - 1]), 8) << name;
        release_sound(&clip);
    }
}

}  // namespace
