// The mixer: a sound passes through untouched in the middle, pans by
// constant power, sums at the limits bend under full scale without a wrap
// or a jump, volume and mute glide, and a seventeenth sound takes the
// oldest's voice after a fade.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shell/mixer.h"

namespace {

class mixer_test : public ::testing::Test {
  protected:
    void SetUp() override
    {
        mix_stop_all();
        set_mix_volume(loudest_volume);
        set_mix_muted(false);
        // The master gain glides to where the settings put it.
        std::vector<int16_t> settle(2 * 256);
        mix_frames(settle.data(), 256);
    }

    static std::vector<int16_t> mix(int frames)
    {
        std::vector<int16_t> out(2 * (size_t)frames);
        mix_frames(out.data(), frames);
        return out;
    }
};

struct clip_data {
    std::vector<int16_t> samples;
    sound_clip clip;
};

clip_data *steady(int16_t value, int frames)
{
    clip_data *d = new clip_data{std::vector<int16_t>((size_t)frames, value), {}};
    d->clip = {d->samples.data(), frames, 1};
    return d;
}

TEST_F(mixer_test, a_sound_in_the_middle_plays_at_its_own_level_then_its_voice_is_free)
{
    const std::vector<int16_t> values = {0, 1, -1, 12345, -12345, 24000, -24000};
    clip_data d{values, {}};
    d.clip = {d.samples.data(), (int)values.size(), 1};
    mix_play(&d.clip, 1.0f, 0.0f);
    EXPECT_EQ(mix_voices_playing(), 1);
    const std::vector<int16_t> out = mix(10);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(out[2 * i], values[i]) << "left, frame " << i;
        EXPECT_EQ(out[2 * i + 1], values[i]) << "right, frame " << i;
    }
    for (size_t i = values.size(); i < 10; ++i) EXPECT_EQ(out[2 * i] | out[2 * i + 1], 0) << "frame " << i;
    EXPECT_EQ(mix_voices_playing(), 0);
}

TEST_F(mixer_test, pan_moves_the_sound_between_the_ears_at_constant_power)
{
    // pan | left | right, for a steady 10000 at gain 1 (and one at gain 0.5)
    const struct {
        float pan, gain;
        int left, right;
    } cases[] = {
        {-1.0f, 1.0f, 14142, 0},    {-0.5f, 1.0f, 13066, 5412}, {0.0f, 1.0f, 10000, 10000},
        {0.5f, 1.0f, 5412, 13066},  {1.0f, 1.0f, 0, 14142},     {-3.0f, 1.0f, 14142, 0},
        {0.0f, 0.5f, 5000, 5000},   {0.0f, 2.0f, 10000, 10000}, {0.0f, -1.0f, 0, 0},
    };
    clip_data *d = steady(10000, 4);
    for (const auto &c : cases) {
        mix_play(&d->clip, c.gain, c.pan);
        const std::vector<int16_t> out = mix(4);
        EXPECT_NEAR(out[2], c.left, 1) << "pan " << c.pan << " gain " << c.gain;
        EXPECT_NEAR(out[3], c.right, 1) << "pan " << c.pan << " gain " << c.gain;
        EXPECT_NEAR(std::hypot(out[2], out[3]), std::hypot(c.left, c.right), 2) << "pan " << c.pan;
    }
    delete d;
}

TEST_F(mixer_test, sums_at_the_limits_bend_under_full_scale_without_wrapping)
{
    // Sixteen sounds at full scale, either way, panned hard: the sum is
    // 23 times full scale in one ear.
    const int16_t extremes[] = {32767, -32768};
    for (int16_t extreme : extremes) {
        clip_data *d = steady(extreme, 8);
        for (int v = 0; v < mix_voice_count; ++v) mix_play(&d->clip, 1.0f, v % 2 ? 1.0f : -1.0f);
        const std::vector<int16_t> out = mix(8);
        for (int16_t s : out) {
            EXPECT_LE(std::abs((int)s), 32767) << extreme;
            EXPECT_GT(std::abs((int)s), 32000) << extreme;
            EXPECT_EQ(s < 0, extreme < 0) << "the sum wrapped round: " << extreme;
        }
        delete d;
    }

    // A rising level, summed from one to sixteen voices: every step of the
    // input is a step up of the output, never down and never a jump, and
    // below the knee (three quarters of full scale) nothing is bent.
    std::vector<int16_t> ramp(32768);
    for (int i = 0; i < 32768; ++i) ramp[i] = (int16_t)i;
    clip_data r{ramp, {}};
    r.clip = {r.samples.data(), 32768, 1};
    int previous_last = 0;
    for (int voices = 1; voices <= mix_voice_count; ++voices) {
        for (int v = 0; v < voices; ++v) mix_play(&r.clip, 1.0f, 0.0f);
        const std::vector<int16_t> out = mix(32768);
        for (int i = 1; i < 32768; ++i) {
            ASSERT_GE(out[2 * i], out[2 * (i - 1)]) << voices << " voices, frame " << i;
            ASSERT_LE(out[2 * i] - out[2 * (i - 1)], voices + 1) << voices << " voices, frame " << i;
            if (i * voices <= 24576) {
                ASSERT_NEAR(out[2 * i], i * voices, 1) << voices << " voices, frame " << i;
            }
        }
        EXPECT_GE(out[2 * 32767], previous_last) << voices << " voices";
        previous_last = out[2 * 32767];
    }
    EXPECT_LT(previous_last, 32767);
}

TEST_F(mixer_test, volume_steps_3_db_and_glides_as_mute_does)
{
    // volume | gain
    const struct {
        int volume;
        float gain;
    } steps[] = {{10, 1.0f}, {9, 0.7079f}, {5, 0.1778f}, {1, 0.0447f}, {0, 0.0f}, {11, 1.0f}, {-2, 0.0f}};
    for (const auto &s : steps) {
        EXPECT_NEAR(volume_gain(s.volume), s.gain, 0.0001f) << s.volume;
        set_mix_volume(s.volume);
        EXPECT_EQ(mix_volume(), s.volume < 0 ? 0 : (s.volume > 10 ? 10 : s.volume)) << s.volume;
    }

    clip_data *d = steady(20000, 4096);
    set_mix_volume(loudest_volume);
    mix_play(&d->clip, 1.0f, 0.0f);
    EXPECT_EQ(mix(256)[0], 20000);
    // Muted, the level glides down over one call and stays at nothing,
    // each frame a little lower: no step to click.
    set_mix_muted(true);
    EXPECT_TRUE(mix_muted());
    std::vector<int16_t> out = mix(256);
    for (int i = 1; i < 256; ++i) {
        ASSERT_LE(out[2 * i], out[2 * (i - 1)]) << "frame " << i;
        ASSERT_LE(out[2 * (i - 1)] - out[2 * i], 100) << "frame " << i;
    }
    EXPECT_EQ(out[2 * 255], 0);
    out = mix(256);
    for (int16_t s : out) ASSERT_EQ(s, 0);
    // Unmuted at volume 5: up again over one call, to 20000 times 0.1778.
    set_mix_muted(false);
    set_mix_volume(5);
    out = mix(256);
    EXPECT_LT(out[0], 100);
    EXPECT_NEAR(out[2 * 255], 3557, 1);
    EXPECT_NEAR(mix(256)[0], 3557, 1);
    delete d;
}

TEST_F(mixer_test, a_seventeenth_sound_follows_the_oldest_out_of_its_voice)
{
    clip_data *quiet = steady(100, 100000);
    clip_data *loud = steady(10000, 1000);
    for (int v = 0; v < mix_voice_count; ++v) {
        mix_play(&quiet->clip, 1.0f, 0.0f);
        mix(1);  // the first has played longest
    }
    EXPECT_EQ(mix_voices_playing(), mix_voice_count);
    mix_play(&loud->clip, 1.0f, 0.0f);
    const std::vector<int16_t> out = mix(200);
    // The oldest fades out over 64 frames, without a step, then the new one plays.
    for (int i = 1; i < 64; ++i) {
        ASSERT_LE(out[2 * i], out[2 * (i - 1)]) << "frame " << i;
        ASSERT_LE(out[2 * (i - 1)] - out[2 * i], 3) << "frame " << i;
    }
    EXPECT_EQ(out[2 * 199], 15 * 100 + 10000);
    EXPECT_EQ(mix_voices_playing(), mix_voice_count);

    // A clip without samples plays nothing and takes no voice.
    mix_stop_all();
    sound_clip silent{nullptr, 0, 1};
    mix_play(&silent, 1.0f, 0.0f);
    mix_play(nullptr, 1.0f, 0.0f);
    EXPECT_EQ(mix_voices_playing(), 0);
    delete quiet;
    delete loud;
}

TEST_F(mixer_test, stereo_sounds_keep_their_two_sides)
{
    const std::vector<int16_t> frames = {1000, -2000, 3000, 4000};
    clip_data d{frames, {}};
    d.clip = {d.samples.data(), 2, 2};
    mix_play(&d.clip, 1.0f, 0.0f);
    const std::vector<int16_t> out = mix(2);
    EXPECT_EQ(out, frames);
}

}  // namespace
