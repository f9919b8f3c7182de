#pragma once
// The mixer, a software one as the frame is: sounds playing at once, each
// with its gain and its place between the left and the right ear, summed
// into 16-bit stereo under a volume of 0-10 and a mute.
#include <cstdint>

#include "world/sounds.h"

constexpr int mix_voice_count = 16;  // sounds at once; one more takes the oldest's place
constexpr int loudest_volume = 10;

// Starts a sound: gain from 0 to 1, pan from -1 (left) through 0 (both
// ears alike, at the sound's own level) to 1 (right). The clip must live
// until it has played; a clip without samples plays nothing.
void mix_play(const sound_clip *clip, float gain, float pan);
// Ends every sound at once, with no fade (for a fresh start).
void mix_stop_all();
int mix_voices_playing();

// 10 plays the sounds at their level, each step down 3 dB quieter, 0 none.
void set_mix_volume(int volume);
int mix_volume();
void set_mix_muted(bool muted);
bool mix_muted();
// What a volume multiplies the sounds by.
float volume_gain(int volume);

// The next frames of the sum, left and right interleaved. A change of
// volume or mute glides over the frames of one call, and a sum too loud for
// 16 bits is bent smoothly under full scale, so that neither clicks.
void mix_frames(int16_t *out, int frames);
