// Sound files: a reader of RIFF WAVE files of PCM samples, which it brings
// to the mixer's 16 bits at sound_rate, and the loading of a program's sounds.
#include "world/sounds.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "world/load_report.h"

static uint32_t little_endian_16(const unsigned char *p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }

static uint32_t little_endian_32(const unsigned char *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static wave_load refuse(const char *reason) { return {false, reason}; }

// The format chunk's fields that matter here.
struct wave_format {
    uint32_t channels;
    uint32_t rate;
    uint32_t bits;
    uint32_t block;
};

static constexpr uint32_t format_pcm = 1, format_extensible = 0xFFFE;

static wave_load read_format(const unsigned char *chunk, uint32_t length, wave_format *format)
{
    if (length < 16) return refuse("format chunk too short");
    uint32_t tag = little_endian_16(chunk);
    // The extensible form names its coding in a sub-format whose first two
    // bytes are the plain form's tag.
    if (tag == format_extensible) tag = length >= 40 ? little_endian_16(chunk + 24) : 0;
    if (tag != format_pcm) return refuse("not PCM");
    format->channels = little_endian_16(chunk + 2);
    format->rate = little_endian_32(chunk + 4);
    format->block = little_endian_16(chunk + 12);
    format->bits = little_endian_16(chunk + 14);
    if (format->channels != 1 && format->channels != 2) return refuse("not mono or stereo");
    if (format->bits != 8 && format->bits != 16) return refuse("not 8 or 16 bits a sample");
    if (format->rate < 8000 || format->rate > 192000) return refuse("sample rate not supported");
    if (format->block != format->channels * format->bits / 8) return refuse("block size does not match the format");
    return {true, ""};
}

// One sample of the file as 16 bits: 8-bit samples are unsigned.
static int sample_at(const unsigned char *data, const wave_format &format, uint64_t frame, uint32_t channel)
{
    const unsigned char *p = data + frame * format.block + channel * (format.bits / 8);
    if (format.bits == 8) return (p[0] - 128) * 256;
    return (int16_t)little_endian_16(p);
}

// Brings the samples to sound_rate, each output frame between the two
// input frames around it.
static void convert_samples(const unsigned char *data, const wave_format &format, uint64_t in_frames,
                            int16_t *out, uint64_t out_frames)
{
    for (uint64_t j = 0; j < out_frames; ++j) {
        // The input frame before it, and how far past it, in 1/2^32 of a frame.
        const uint64_t scaled = j * format.rate;
        const uint64_t i = scaled / sound_rate;
        const int64_t fraction = (int64_t)(((scaled % sound_rate) << 32) / sound_rate);
        const uint64_t next = i + 1 < in_frames ? i + 1 : i;
        for (uint32_t c = 0; c < format.channels; ++c) {
            const int64_t a = sample_at(data, format, i, c), b = sample_at(data, format, next, c);
            out[j * format.channels + c] = (int16_t)(a + (((b - a) * fraction) >> 32));
        }
    }
}

wave_load parse_wave(const unsigned char *bytes, size_t size, sound_clip *clip)
{
    if (size < 12 || memcmp(bytes, "RIFF", 4) != 0 || memcmp(bytes + 8, "WAVE", 4) != 0)
        return refuse("not a RIFF WAVE file");
    // A RIFF length shorter than the file ends it there; a longer one is
    // taken as far as the file goes.
    const uint64_t riff_end = 8 + (uint64_t)little_endian_32(bytes + 4);
    const uint64_t end = riff_end < size ? riff_end : size;
    wave_format format{};
    bool have_format = false;
    uint64_t at = 12;
    while (at + 8 <= end) {
        const unsigned char *chunk = bytes + at;
        const uint32_t length = little_endian_32(chunk + 4);
        const uint64_t body = at + 8;
        if (memcmp(chunk, "fmt ", 4) == 0) {
            if (body + length > end) return refuse("format chunk cut short");
            const wave_load read = read_format(bytes + body, length, &format);
            if (!read.loaded) return read;
            have_format = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (!have_format) return refuse("no format chunk before the sound data");
            if (body + length > end) return refuse("sound data cut short");
            const uint64_t in_frames = length / format.block;
            if (in_frames == 0) return refuse("no sound data");
            if (in_frames > (uint64_t)format.rate * longest_sound_seconds) return refuse("longer than 30 seconds");
            uint64_t out_frames = in_frames * sound_rate / format.rate;
            if (out_frames == 0) out_frames = 1;
            int16_t *samples = new int16_t[out_frames * format.channels];
            convert_samples(bytes + body, format, in_frames, samples, out_frames);
            release_sound(clip);
            clip->samples = samples;
            clip->frames = (int)out_frames;
            clip->channels = (int)format.channels;
            return {true, ""};
        }
        // Chunks are padded to an even length.
        at = body + length + (length & 1);
    }
    return refuse(have_format ? "no sound data" : "no format chunk");
}

wave_load load_wave(const char *path, sound_clip *clip)
{
    HANDLE file = open_asset(path);
    if (file == INVALID_HANDLE_VALUE) return refuse(open_failure_reason());
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
        CloseHandle(file);
        return refuse("read error");
    }
    if (high != 0 || size > largest_sound_file) {
        CloseHandle(file);
        return refuse("file too large");
    }
    // One byte more than the size: a file that grew shows by filling it.
    std::vector<unsigned char> bytes(size + 1);
    DWORD total = 0;
    bool failed = false;
    while (total < size + 1) {
        DWORD readlength = 0;
        if (!ReadFile(file, bytes.data() + total, size + 1 - total, &readlength, nullptr)) {
            failed = true;
            break;
        }
        if (readlength == 0) break;
        total += readlength;
    }
    CloseHandle(file);
    if (failed) return refuse("read error");
    if (total != size) return refuse("changed while being read");
    return parse_wave(bytes.data(), size, clip);
}

void release_sound(sound_clip *clip)
{
    delete[] clip->samples;
    *clip = sound_clip{nullptr, 0, 0};
}

int load_sounds(const char *program, const char *folder, const char *const names[], int count, sound_clip clips[])
{
    int loaded = 0;
    for (int i = 0; i < count; ++i) {
        char path[300];
        snprintf(path, sizeof path, "%s%s.wav", folder, names[i]);
        const wave_load load = load_wave(path, &clips[i]);
        if (load.loaded)
            ++loaded;
        else
            report_load_failure(program, "sound", path, load.reason);
    }
    return loaded;
}
