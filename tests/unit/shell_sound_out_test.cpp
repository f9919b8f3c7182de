// The sound device's ring where the system has a device or not: a tone
// plays through it to its end, or the program goes on silent and says so
// once. Nothing here needs our Linux layer, so the Windows build runs it
// under Wine too, where the Wine tests record what it plays.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/mixer.h"
#include "shell/sound_out.h"

namespace {

// A quarter of a second of A (440 Hz) at a quarter of full scale.
std::vector<int16_t> a_tone()
{
    std::vector<int16_t> s(sound_rate / 4);
    for (size_t i = 0; i < s.size(); ++i) s[i] = (int16_t)std::lrint(8192 * std::sin(2 * M_PI * 440 * i / sound_rate));
    return s;
}

size_t count_of(const std::string &text, const std::string &line)
{
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

TEST(sound_out, plays_a_tone_to_its_end_or_goes_on_silent_saying_so_once)
{
    std::vector<int16_t> samples = a_tone();
    const sound_clip clip{samples.data(), (int)samples.size(), 1};
    ::testing::internal::CaptureStderr();
    const sound_out_result opened = open_sound_out("uda_test");
    if (!opened.playing) {
        const sound_out_result again = open_sound_out("uda_test");
        keep_sound_out_full();
        close_sound_out();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(again.playing);
        EXPECT_STREQ(opened.reason, "no sound device");
        EXPECT_EQ(count_of(said, "uda_test: no sound: no sound device\n"), 1u) << said;
        return;
    }
    EXPECT_STREQ(opened.reason, "");
    mix_play(&clip, 1.0f, 0.0f);
    // Kept full as a frame loop would, until the tone has gone out and
    // a tenth of a second after.
    const auto start = std::chrono::steady_clock::now();
    auto ms = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    double quiet_since = -1;
    while (ms() < 5000 && (quiet_since < 0 || ms() - quiet_since < 100)) {
        keep_sound_out_full();
        if (mix_voices_playing() == 0 && quiet_since < 0) quiet_since = ms();
        Sleep(1);
    }
    EXPECT_EQ(mix_voices_playing(), 0);
    EXPECT_GE(sound_buffers_ahead(), 2);
    EXPECT_TRUE(sound_out_playing());
    close_sound_out();
    EXPECT_FALSE(sound_out_playing());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
