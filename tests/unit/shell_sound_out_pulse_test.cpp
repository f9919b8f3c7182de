// The mixer through the sound device's ring, recorded through a PulseAudio
// server of the test's own: a sound is heard from its side at its level,
// the volume scales it, mute silences it, a device that ran dry keeps more
// written ahead, and without a server the program goes on silent.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "shell/mixer.h"
#include "shell/sound_out.h"
#include "support/pulse_server.h"

namespace {

constexpr int tone_level = 8192;

std::vector<int16_t> tone_samples()
{
    std::vector<int16_t> s(sound_rate / 5);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = (int16_t)std::lrint(tone_level * std::sin(2 * M_PI * 440 * i / sound_rate));
    return s;
}

// Keeps the ring full, as the frame loop does, every millisecond for a while.
void keep_full_for(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        keep_sound_out_full();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class sound_out_pulse_test : public ::testing::Test {
  protected:
    pulse_server server;
    pulse_recording recording;
    std::vector<int16_t> samples = tone_samples();
    sound_clip clip{};

    void SetUp() override
    {
        ASSERT_TRUE(start_pulse_server(server));
        setenv("PULSE_SERVER", server.socket.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        ASSERT_TRUE(start_recording(server, recording));
        clip = {samples.data(), (int)samples.size(), 1};
        set_mix_volume(loudest_volume);
        set_mix_muted(false);
    }

    void TearDown() override
    {
        close_sound_out();
        stop_recording(recording);
        stop_pulse_server(server);
    }

    // What the next second of the recording holds once the tone is played
    // now: the recording from this moment on, when it has all of it.
    std::vector<int16_t> heard_after_playing(float pan)
    {
        const size_t from = recorded(recording).size();
        mix_play(&clip, 1.0f, pan);
        keep_full_for(400);
        std::vector<int16_t> heard;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            keep_full_for(20);
            heard = recorded(recording);
        } while (heard.size() < from + 2 * sound_rate && std::chrono::steady_clock::now() < deadline);
        return std::vector<int16_t>(heard.begin() + (long)std::min(from, heard.size()), heard.end());
    }
};

TEST_F(sound_out_pulse_test, a_sound_is_heard_from_its_side_scaled_by_the_volume_and_not_at_all_muted)
{
    ASSERT_TRUE(open_sound_out("uda_test").playing);
    // pan | volume | muted | loudest in the left and in the right ear
    const struct {
        float pan;
        int volume;
        bool muted;
        int left, right;
    } cases[] = {
        {-1.0f, 10, false, (int)(tone_level * std::sqrt(2.0)), 0},
        {1.0f, 10, false, 0, (int)(tone_level * std::sqrt(2.0))},
        {0.0f, 10, false, tone_level, tone_level},
        {0.0f, 5, false, (int)(tone_level * volume_gain(5)), (int)(tone_level * volume_gain(5))},
        {0.0f, 10, true, 0, 0},
    };
    for (const auto &c : cases) {
        set_mix_volume(c.volume);
        set_mix_muted(c.muted);
        keep_full_for(20);  // the glide to the new level is over
        const std::vector<int16_t> heard = heard_after_playing(c.pan);
        const long frames = (long)heard.size() / 2;
        EXPECT_NEAR(peak_of(heard, 0, 0, frames), c.left, c.left / 50 + 2) << "pan " << c.pan << " volume " << c.volume;
        EXPECT_NEAR(peak_of(heard, 1, 0, frames), c.right, c.right / 50 + 2) << "pan " << c.pan << " volume " << c.volume;
        if (c.left + c.right == 0) continue;
        // A fifth of a second of A, as the clip is, and nothing else: read
        // without the silence a busy server may put in when it misses a turn.
        const int ear = c.left > 0 ? 0 : 1;
        const std::vector<int16_t> sounding = sounding_frames(heard);
        const long length = (long)sounding.size() / 2;
        EXPECT_GE(length, sound_rate / 5 * 97 / 100) << "pan " << c.pan;
        EXPECT_LE(length, sound_rate / 5 + 64) << "pan " << c.pan;
        EXPECT_NEAR(pitch_of(sounding, ear, 0, length), 440.0, 10.0) << "pan " << c.pan;
    }
}

TEST_F(sound_out_pulse_test, a_device_that_ran_dry_keeps_more_written_ahead)
{
    ASSERT_TRUE(open_sound_out("uda_test").playing);
    keep_full_for(100);
    const int before = sound_buffers_ahead();
    EXPECT_GE(before, 2);
    // A frame that takes longer than everything written ahead.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    keep_sound_out_full();
    EXPECT_EQ(sound_buffers_ahead(), before + 1);
    EXPECT_LE(sound_buffers_ahead(), sound_ring_buffers);
}

TEST(sound_out_without_a_server, goes_on_silent_and_says_so_once)
{
    setenv("PULSE_SERVER", "unix:/nonexistent/uda/native", 1);
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    ::testing::internal::CaptureStderr();
    const sound_out_result opened = open_sound_out("uda_walk");
    EXPECT_FALSE(opened.playing);
    EXPECT_STREQ(opened.reason, "no sound device");
    EXPECT_FALSE(open_sound_out("uda_walk").playing);
    keep_sound_out_full();
    close_sound_out();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "uda_walk: no sound: no sound device\n");
}

}  // namespace
