// The mixer: a table of voices summed in floating point, a master gain
// that glides, and a soft limit under full scale.
#include "shell/mixer.h"

#include <algorithm>
#include <cmath>

namespace {

struct voice {
    const sound_clip *clip;  // null: the voice is free
    int position;            // frames played
    float left, right;       // gains of the two ears
    int fade;                // frames left of a fade-out, 0: none
    // What starts in this voice once its fade-out ends.
    const sound_clip *next_clip;
    float next_left, next_right;
};

voice voices[mix_voice_count];
int volume = loudest_volume;
bool muted = false;
float master = 1.0f;  // the gain reached at the end of the last call

// A taken voice fades out over this many frames (1.5 ms) rather than stop
// mid-wave, which clicks.
constexpr int fade_frames = 64;
// Where the limit starts to bend, as a share of full scale.
constexpr float knee = 0.75f;
constexpr float full_scale = 32767.0f;
constexpr float pi = 3.14159265358979f;

void ear_gains(float gain, float pan, float *left, float *right)
{
    gain = std::clamp(gain, 0.0f, 1.0f);
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Constant power, scaled so that the middle is the sound's own level.
    const float angle = (pan + 1.0f) * 0.25f * pi;
    *left = gain * std::sqrt(2.0f) * std::cos(angle);
    *right = gain * std::sqrt(2.0f) * std::sin(angle);
}

void start(voice &v, const sound_clip *clip, float left, float right)
{
    v = voice{clip, 0, left, right, 0, nullptr, 0, 0};
}

// Linear below the knee; above it the curve keeps its slope at the knee and
// only approaches full scale, so a loud sum is bent, never cut off.
int16_t limited(float sample)
{
    const float size = std::fabs(sample) / full_scale;
    float bent = size;
    if (size > knee) {
        const float over = (size - knee) / (1.0f - knee);
        bent = knee + (1.0f - knee) * over / (1.0f + over);
    }
    const float value = std::copysign(bent * full_scale, sample);
    return static_cast<int16_t>(std::lrint(std::clamp(value, -full_scale, full_scale)));
}

// Adds one voice's next frames to the sums; at its end the voice is free,
// or takes the sound that waited for it.
void add_voice(voice &v, float *left, float *right, int frames)
{
    for (int f = 0; f < frames;) {
        if (v.position >= v.clip->frames || v.fade == 1) {
            if (v.next_clip == nullptr) {
                v.clip = nullptr;
                return;
            }
            start(v, v.next_clip, v.next_left, v.next_right);
        }
        const sound_clip &clip = *v.clip;
        const int16_t *frame = clip.samples + static_cast<long>(v.position) * clip.channels;
        float fading = 1.0f;
        if (v.fade > 1) {
            --v.fade;
            fading = static_cast<float>(v.fade) / fade_frames;
        }
        left[f] += frame[0] * v.left * fading;
        right[f] += frame[clip.channels - 1] * v.right * fading;
        ++v.position;
        ++f;
    }
    // Played to its end: free now, so that it counts as free.
    if (v.position >= v.clip->frames && v.next_clip == nullptr)
        v.clip = nullptr;
}

}  // namespace

void mix_play(const sound_clip *clip, float gain, float pan)
{
    if (clip == nullptr || clip->samples == nullptr || clip->frames <= 0)
        return;
    float left = 0, right = 0;
    ear_gains(gain, pan, &left, &right);
    for (voice &v : voices)
        if (v.clip == nullptr) {
            start(v, clip, left, right);
            return;
        }
    // All busy: the one that has played longest fades out and this one
    // follows it in its voice.
    voice *oldest = &voices[0];
    for (voice &v : voices)
        if (v.next_clip == nullptr && (oldest->next_clip != nullptr || v.position > oldest->position))
            oldest = &v;
    if (oldest->fade == 0)
        oldest->fade = fade_frames + 1;
    oldest->next_clip = clip;
    oldest->next_left = left;
    oldest->next_right = right;
}

void mix_stop_all()
{
    for (voice &v : voices)
        v = voice{};
}

int mix_voices_playing()
{
    int playing = 0;
    for (const voice &v : voices)
        if (v.clip != nullptr)
            ++playing;
    return playing;
}

void set_mix_volume(int new_volume) { volume = std::clamp(new_volume, 0, loudest_volume); }
int mix_volume() { return volume; }
void set_mix_muted(bool new_muted) { muted = new_muted; }
bool mix_muted() { return muted; }

float volume_gain(int level)
{
    if (level <= 0)
        return 0.0f;
    return std::pow(10.0f, -3.0f * static_cast<float>(loudest_volume - std::min(level, loudest_volume)) / 20.0f);
}

void mix_frames(int16_t *out, int frames)
{
    if (frames <= 0)
        return;
    constexpr int block = 256;
    const float target = muted ? 0.0f : volume_gain(volume);
    const float from = master;
    for (int done = 0; done < frames; done += block) {
        const int n = std::min(block, frames - done);
        float left[block] = {}, right[block] = {};
        for (voice &v : voices)
            if (v.clip != nullptr)
                add_voice(v, left, right, n);
        for (int f = 0; f < n; ++f) {
            const float gain = from + (target - from) * static_cast<float>(done + f + 1) / static_cast<float>(frames);
            out[2 * (done + f)] = limited(left[f] * gain);
            out[2 * (done + f) + 1] = limited(right[f] * gain);
        }
    }
    master = target;
}
