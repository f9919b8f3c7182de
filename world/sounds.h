#pragma once
// Sound files: the RIFF WAVE reader and the loading of a program's sounds.
#include <cstddef>
#include <cstdint>

// Frames a second: every sound is held, and mixed, at this rate.
constexpr int sound_rate = 44100;
// Longest sound taken, in seconds; the file itself at most this many bytes.
constexpr int longest_sound_seconds = 30;
constexpr size_t largest_sound_file = 64u << 20;

// A sound as the mixer plays it: 16-bit samples at sound_rate, one or two
// channels interleaved (left first).
struct sound_clip {
    int16_t *samples;  // null: no sound
    int frames;
    int channels;
};

// What a load came to; reason is "" when it loaded.
struct wave_load {
    bool loaded;
    const char *reason;
};

// A WAVE file of 8- or 16-bit PCM, mono or stereo, at 8,000 to 192,000
// frames a second (brought to sound_rate). On failure the clip is left as
// it was.
wave_load parse_wave(const unsigned char *bytes, size_t size, sound_clip *clip);
wave_load load_wave(const char *path, sound_clip *clip);
// Frees what a load allocated; the clip holds no sound after.
void release_sound(sound_clip *clip);

// Loads names[i] from the folder into clips[i], for count names (".wav"
// added); each that does not load is named, with the reason, on standard
// error and the debugger output ("uda_walk: cannot load sound
// .\sounds\step.wav: no such file") and stays silent. Returns how many loaded.
int load_sounds(const char *program, const char *folder, const char *const names[], int count, sound_clip clips[]);
