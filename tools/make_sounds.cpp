// Writes the walk's sounds as 16-bit PCM mono WAVE files at 44.1 kHz into
// the folder named on the command line: steps, turns, a bump, digging,
// filling, flags, a mark, undo, a save and a load done, a failure, and the
// menu's move and choice. Everything is synthesised here from fixed seeds,
// so every build writes the same files.
//
// They are meant for headphones in a stone dungeon: soft attacks, nothing
// above a few kHz that would bite, a short room tail on what happens in the
// dungeon and none on the menu; the notes are of one key. Each sound is
// brought to its own peak level, the frequent ones quietest, so that
// several together stay under the mixer's limit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/whole_file.h"
#include "walk/walk_sounds.h"
#include "world/sounds.h"

namespace {

constexpr float rate = sound_rate;
constexpr float pi = 3.14159265358979f;

using wave = std::vector<float>;

int frames_of(float seconds) { return static_cast<int>(seconds * rate + 0.5f); }

// ---- noise and filters ------------------------------------------------------------

// White noise from -1 to 1, the same from the same seed.
struct noise {
    uint32_t state;
};

float next_noise(noise &n)
{
    n.state ^= n.state << 13;
    n.state ^= n.state >> 17;
    n.state ^= n.state << 5;
    return static_cast<float>(n.state) / 2147483648.0f - 1.0f;
}

// One pole: gentle, never rings.
struct low_pass {
    float a, y;
};

low_pass make_low_pass(float cutoff) { return {std::exp(-2 * pi * cutoff / rate), 0.0f}; }

float filter(low_pass &f, float x) { return f.y = (1 - f.a) * x + f.a * f.y; }

// A band of the given width (the centre over the bandwidth: q), its peak
// at unity.
struct band_pass {
    float b0, b2, a1, a2, x1, x2, y1, y2;
};

void tune(band_pass &f, float centre, float q)
{
    const float w = 2 * pi * centre / rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    f.b0 = alpha / a0;
    f.b2 = -alpha / a0;
    f.a1 = -2 * std::cos(w) / a0;
    f.a2 = (1 - alpha) / a0;
}

band_pass make_band_pass(float centre, float q)
{
    band_pass f{};
    tune(f, centre, q);
    return f;
}

float filter(band_pass &f, float x)
{
    const float y = f.b0 * x + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2;
    f.x2 = f.x1;
    f.x1 = x;
    f.y2 = f.y1;
    f.y1 = y;
    return y;
}

// ---- envelopes and voices ------------------------------------------------------------

// A rise of `attack` seconds along half a cosine, then a fall with time
// constant `decay`: no step anywhere, so no click.
float strike(float t, float attack, float decay)
{
    if (t < 0) return 0;
    if (t < attack) return 0.5f - 0.5f * std::cos(pi * t / attack);
    return std::exp(-(t - attack) / decay);
}

// Rises and falls along a whole cosine over `length` seconds.
float swell(float t, float length)
{
    if (t < 0 || t > length) return 0;
    return 0.5f - 0.5f * std::cos(2 * pi * t / length);
}

// A struck note: partials at ratios of the fundamental, each with its level
// and its decay; added into `out` from `start` seconds.
struct partial {
    float ratio, level, decay;
};

void add_note(wave &out, float start, float frequency, const std::vector<partial> &partials, float level)
{
    const int first = frames_of(start);
    for (int i = first; i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i - first) / rate;
        float sum = 0;
        for (const partial &p : partials) sum += p.level * std::sin(2 * pi * frequency * p.ratio * t) * strike(t, 0.003f, p.decay);
        out[i] += level * sum;
    }
}

// A sine whose pitch glides exponentially from one frequency to another.
void add_glide(wave &out, float start, float from, float to, float glide, float attack, float decay, float level)
{
    const int first = frames_of(start);
    float phase = 0;
    for (int i = first; i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i - first) / rate;
        const float f = to + (from - to) * std::exp(-t / glide);
        phase += 2 * pi * f / rate;
        out[i] += level * std::sin(phase) * strike(t, attack, decay);
    }
}

// A burst of noise through a band, shaped by a strike.
void add_burst(wave &out, float start, float centre, float q, float attack, float decay, float level, uint32_t seed)
{
    noise n{seed};
    band_pass band = make_band_pass(centre, q);
    const int first = frames_of(start);
    for (int i = first; i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i - first) / rate;
        out[i] += level * filter(band, next_noise(n)) * strike(t, attack, decay);
    }
}

// Bits of stone falling: short bursts, fewer and quieter as time goes on.
void add_grains(wave &out, float start, float length, int count, float low, float high, float level, uint32_t seed)
{
    noise pick{seed};
    for (int g = 0; g < count; ++g) {
        const float u = 0.5f + 0.5f * next_noise(pick);
        // Early grains come thicker.
        const float at = start + length * u * u;
        const float centre = low + (high - low) * (0.5f + 0.5f * next_noise(pick));
        const float loudness = level * (0.4f + 0.6f * (0.5f + 0.5f * next_noise(pick))) * (1 - 0.7f * (at - start) / length);
        add_burst(out, at, centre, 1.2f, 0.0015f, 0.004f + 0.006f * (0.5f + 0.5f * next_noise(pick)), loudness,
                  seed * 7919u + static_cast<uint32_t>(g) * 104729u + 1);
    }
}

// Takes the edge off: two gentle poles at `cutoff`, 12 dB an octave above it.
void soften(wave &out, float cutoff)
{
    low_pass first = make_low_pass(cutoff), second = make_low_pass(cutoff);
    for (float &sample : out) sample = filter(second, filter(first, sample));
}

// ---- the room and the finish -------------------------------------------------------------

// A small stone room: four damped feedback delays of 23 to 32 ms in
// parallel, then two all-passes to thicken the echoes, mixed in at `wet`.
void add_room(wave &out, float wet)
{
    const int delays[4] = {1031, 1163, 1297, 1409};
    std::vector<float> lines[4];
    int at[4] = {};
    float damp[4] = {};
    for (int c = 0; c < 4; ++c) lines[c].assign(delays[c], 0.0f);
    const int all_delays[2] = {347, 113};
    std::vector<float> all_lines[2] = {std::vector<float>(347, 0.0f), std::vector<float>(113, 0.0f)};
    int all_at[2] = {};
    for (float &sample : out) {
        float sum = 0;
        for (int c = 0; c < 4; ++c) {
            const float delayed = lines[c][at[c]];
            damp[c] = 0.45f * delayed + 0.55f * damp[c];
            lines[c][at[c]] = sample + 0.74f * damp[c];
            at[c] = (at[c] + 1) % delays[c];
            sum += delayed;
        }
        float y = sum * 0.25f;
        for (int a = 0; a < 2; ++a) {
            const float delayed = all_lines[a][all_at[a]];
            const float v = y + 0.5f * delayed;
            all_lines[a][all_at[a]] = v;
            all_at[a] = (all_at[a] + 1) % all_delays[a];
            y = delayed - 0.5f * v;
        }
        sample += wet * y;
    }
}

// Drops what lies below a thousandth of the peak at the end, fades the end
// to nothing (the last sixth, 5 to 80 ms, so that a ring dies away rather
// than stops), takes out any offset from zero and brings the peak to
// `peak_db` decibels under full scale.
void finish(wave &out, float peak_db)
{
    float dc = 0, previous_in = 0;
    for (float &sample : out) {
        // A high-pass at 20 Hz.
        const float in = sample;
        dc = 0.99715f * (dc + in - previous_in);
        previous_in = in;
        sample = dc;
    }
    float peak = 0;
    for (float sample : out) peak = std::max(peak, std::fabs(sample));
    if (peak == 0) return;
    size_t end = out.size();
    while (end > 1 && std::fabs(out[end - 1]) < peak * 0.001f) --end;
    out.resize(end);
    const int fade = std::min(static_cast<int>(out.size()),
                              std::clamp(static_cast<int>(out.size()) / 6, frames_of(0.005f), frames_of(0.08f)));
    for (int i = 0; i < fade; ++i) out[out.size() - 1 - i] *= 0.5f - 0.5f * std::cos(pi * i / fade);
    const float gain = std::pow(10.0f, peak_db / 20.0f) / peak;
    for (float &sample : out) sample *= gain;
}

// ---- the sounds -----------------------------------------------------------------------

// A mallet on wood: the fundamental and a quick, quieter overtone.
const std::vector<partial> mallet = {{1.0f, 1.0f, 0.2f}, {3.93f, 0.12f, 0.03f}};
// A small bell: softer overtones that ring a little.
const std::vector<partial> chime = {{1.0f, 1.0f, 0.24f}, {2.0f, 0.22f, 0.12f}, {3.0f, 0.06f, 0.06f}};
// A muted horn for a failure: warm, its overtones low.
const std::vector<partial> muted = {{1.0f, 1.0f, 0.22f}, {2.0f, 0.35f, 0.15f}, {3.0f, 0.12f, 0.1f}};

// Notes of C major, in Hz.
constexpr float c4 = 261.63f, g4 = 392.0f, b4 = 493.88f, c5 = 523.25f, d5 = 587.33f, e5 = 659.26f,
                g5 = 783.99f, a5 = 880.0f, b5 = 987.77f, e6 = 1318.51f, eb4 = 311.13f;

wave step()
{
    wave w(frames_of(0.45f), 0.0f);
    // Heel and sole on stone: a dull scuff with a little body and a trace of grit.
    add_burst(w, 0.0f, 420, 0.7f, 0.002f, 0.016f, 1.0f, 11);
    add_burst(w, 0.0f, 1300, 0.9f, 0.002f, 0.010f, 0.35f, 12);
    add_glide(w, 0.0f, 140, 95, 0.02f, 0.002f, 0.022f, 0.25f);
    add_burst(w, 0.028f, 650, 0.8f, 0.003f, 0.012f, 0.45f, 13);
    soften(w, 2200);
    add_room(w, 0.16f);
    finish(w, -19);
    return w;
}

wave turn()
{
    wave w(frames_of(0.2f), 0.0f);
    // A soft swish of cloth: noise through a band that rises as the body turns.
    noise n{21};
    band_pass band = make_band_pass(500, 1.4f);
    low_pass soften = make_low_pass(2500);
    for (int i = 0; i < static_cast<int>(w.size()); ++i) {
        const float t = static_cast<float>(i) / rate;
        tune(band, 500 + 900 * std::min(t / 0.18f, 1.0f), 1.4f);
        w[i] = filter(soften, filter(band, next_noise(n))) * swell(t, 0.18f);
    }
    finish(w, -25);
    return w;
}

wave bump()
{
    wave w(frames_of(0.6f), 0.0f);
    // A shoulder against rock: a low thud that sinks in pitch, and the dull knock of the contact.
    add_glide(w, 0.0f, 95, 52, 0.05f, 0.003f, 0.07f, 1.0f);
    add_burst(w, 0.0f, 260, 0.8f, 0.002f, 0.02f, 0.9f, 31);
    add_burst(w, 0.004f, 900, 1.0f, 0.002f, 0.008f, 0.2f, 32);
    add_room(w, 0.22f);
    finish(w, -11);
    return w;
}

wave dig()
{
    wave w(frames_of(0.8f), 0.0f);
    // The pick's blow, a short ring of its iron, then the rock crumbling.
    add_burst(w, 0.0f, 1500, 1.0f, 0.0015f, 0.010f, 0.9f, 41);
    add_glide(w, 0.0f, 120, 70, 0.03f, 0.002f, 0.045f, 0.6f);
    add_note(w, 0.001f, 1870, {{1.0f, 1.0f, 0.05f}, {1.48f, 0.5f, 0.03f}}, 0.06f);
    add_grains(w, 0.02f, 0.38f, 34, 500, 2600, 0.55f, 42);
    soften(w, 3200);
    add_room(w, 0.2f);
    finish(w, -13);
    return w;
}

wave fill()
{
    wave w(frames_of(0.8f), 0.0f);
    // A block of rock set down: a heavy, low thud, then a little gravel settling.
    add_glide(w, 0.0f, 80, 48, 0.08f, 0.006f, 0.1f, 1.0f);
    add_burst(w, 0.0f, 180, 0.7f, 0.004f, 0.045f, 1.1f, 51);
    add_grains(w, 0.05f, 0.3f, 16, 350, 1200, 0.3f, 52);
    soften(w, 2400);
    add_room(w, 0.22f);
    finish(w, -12);
    return w;
}

wave flag_set()
{
    wave w(frames_of(0.7f), 0.0f);
    // Up a fifth: something placed.
    add_note(w, 0.0f, e5, chime, 1.0f);
    add_note(w, 0.075f, b5, chime, 0.8f);
    add_room(w, 0.08f);
    finish(w, -17);
    return w;
}

wave flag_take()
{
    wave w(frames_of(0.7f), 0.0f);
    // The same notes down: taken away.
    add_note(w, 0.0f, b5, chime, 0.8f);
    add_note(w, 0.075f, e5, chime, 1.0f);
    add_room(w, 0.08f);
    finish(w, -19);
    return w;
}

wave mark()
{
    wave w(frames_of(0.35f), 0.0f);
    // One soft knock of a mallet, higher than the steps, short.
    add_note(w, 0.0f, g5, {{1.0f, 1.0f, 0.1f}, {3.93f, 0.12f, 0.02f}}, 1.0f);
    add_note(w, 0.0f, g4, {{1.0f, 1.0f, 0.08f}}, 0.3f);
    add_room(w, 0.06f);
    finish(w, -19);
    return w;
}

wave undo()
{
    wave w(frames_of(0.3f), 0.0f);
    // A short breath drawn backwards: a rising swish with a falling tone under it.
    noise n{91};
    band_pass band = make_band_pass(900, 1.2f);
    for (int i = 0; i < static_cast<int>(w.size()); ++i) {
        const float t = static_cast<float>(i) / rate;
        // Rises over 0.12 s, falls over 0.03 s.
        const float shape = t < 0.12f ? 0.5f - 0.5f * std::cos(pi * t / 0.12f)
                                      : (t < 0.15f ? 0.5f + 0.5f * std::cos(pi * (t - 0.12f) / 0.03f) : 0.0f);
        w[i] = 0.5f * filter(band, next_noise(n)) * shape;
    }
    wave tone(w.size(), 0.0f);
    add_glide(tone, 0.0f, 740, 370, 0.06f, 0.01f, 0.07f, 0.6f);
    soften(w, 3000);
    for (size_t i = 0; i < w.size(); ++i) w[i] += tone[i];
    finish(w, -20);
    return w;
}

wave save()
{
    wave w(frames_of(1.0f), 0.0f);
    // A rising arpeggio that comes to rest: kept.
    add_note(w, 0.0f, c5, mallet, 0.9f);
    add_note(w, 0.085f, e5, mallet, 0.85f);
    add_note(w, 0.17f, g5, mallet, 0.8f);
    add_note(w, 0.17f, c5, chime, 0.25f);
    add_room(w, 0.08f);
    finish(w, -16);
    return w;
}

wave load()
{
    wave w(frames_of(1.0f), 0.0f);
    // Up through the chord of the fifth and home: opened.
    add_note(w, 0.0f, g4, chime, 0.7f);
    add_note(w, 0.07f, b4, chime, 0.7f);
    add_note(w, 0.14f, d5, chime, 0.75f);
    add_note(w, 0.21f, g5, chime, 0.8f);
    add_room(w, 0.08f);
    finish(w, -16);
    return w;
}

wave failure()
{
    wave w(frames_of(0.9f), 0.0f);
    // Two low notes falling a minor third, soft at the start: it did not work.
    wave notes(w.size(), 0.0f);
    add_note(notes, 0.0f, eb4, muted, 1.0f);
    add_note(notes, 0.16f, c4, muted, 1.0f);
    low_pass soften = make_low_pass(1800);
    for (size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // The horn's own slower rise over the mallet's.
        w[i] = filter(soften, notes[i]) * std::min(1.0f, t / 0.012f + 0.2f);
    }
    add_room(w, 0.06f);
    finish(w, -15);
    return w;
}

wave menu_move()
{
    wave w(frames_of(0.08f), 0.0f);
    // A tiny tick, over at once.
    add_note(w, 0.0f, e6, {{1.0f, 1.0f, 0.012f}}, 1.0f);
    finish(w, -24);
    return w;
}

wave menu_choose()
{
    wave w(frames_of(0.3f), 0.0f);
    // Two quick notes up: yes.
    add_note(w, 0.0f, a5, {{1.0f, 1.0f, 0.06f}, {2.0f, 0.15f, 0.03f}}, 1.0f);
    add_note(w, 0.055f, e6, {{1.0f, 1.0f, 0.08f}, {2.0f, 0.1f, 0.03f}}, 0.8f);
    finish(w, -20);
    return w;
}

// In the order of walk_sound.
wave (*const makers[walk_sound_count])() = {
    step, turn, bump, dig, fill, flag_set, flag_take, mark, undo, save, load, failure, menu_move, menu_choose,
};

void put16(std::vector<unsigned char> &out, uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char> &out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

bool write_wave(const std::filesystem::path &path, const wave &w)
{
    const uint32_t data_bytes = static_cast<uint32_t>(w.size() * 2);
    std::vector<unsigned char> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(out, 36 + data_bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono: the mixer places it
    put32(out, sound_rate);
    put32(out, sound_rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, data_bytes);
    for (float sample : w) {
        const long value = std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<uint32_t>(static_cast<int16_t>(value)) & 0xFFFF);
    }
    return write_whole_file(path, out);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "make_sounds: cannot make %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    for (int s = 0; s < walk_sound_count; ++s) {
        const std::filesystem::path path = folder / (std::string(sound_names[s]) + ".wav");
        if (!write_wave(path, makers[s]())) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
