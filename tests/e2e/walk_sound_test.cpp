// uda_walk's sounds as a player hears them, recorded through a PulseAudio
// server of the test's own with a null sink: a bump, a turn, a dig, a step,
// the menu's opening and a move in it, each heard from the moment of its
// key, at its level and from its side, nothing while idle; the volume keys scale them and mute silences
// them; without a server the walk plays on silent, said once.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/mixer.h"
#include "support/pulse_server.h"
#include "support/walk_fixture.h"
#include "support/x_session.h"
#include "walk/walk_sounds.h"
#include "world/sounds.h"
#include "world/voxel_map.h"

namespace {

// A sound counts as begun where either ear first reaches this.
constexpr int onset_level = 200;
// From the key's press to the sound's first sample in the recording: the
// frame, the buffers written ahead, the server and the recorder, on a busy
// machine.
constexpr long latest_onset = sound_rate * 3 / 10;

struct heard {
    long delay;  // frames from the press to the onset, -1: nothing heard
    int left, right;
};

class walk_heard : public walk_fixture {
  protected:
    pulse_server server;
    pulse_recording recording;
    sound_clip clips[walk_sound_count] = {};

    void SetUp() override
    {
        ASSERT_TRUE(start_pulse_server(server));
        s.environment = {pulse_environment(server), "SDL_AUDIODRIVER=pulseaudio"};
        ASSERT_TRUE(start_recording(server, recording));
        walk_fixture::SetUp();
        for (int i = 0; i < walk_sound_count; ++i)
            ASSERT_TRUE(load_wave((run_dir + "/sounds/" + sound_names[i] + ".wav").c_str(), &clips[i]).loaded);
        grab();
    }
    void TearDown() override
    {
        walk_fixture::TearDown();
        stop_recording(recording);
        stop_pulse_server(server);
        for (sound_clip &clip : clips)
            release_sound(&clip);
    }

    long frames_now() { return static_cast<long>(recorded(recording).size() / 2); }

    // Taps the key, listens, and reads what began after the press: its
    // onset and its loudest in each ear over the next third of a second.
    heard tap_and_listen(unsigned long key, int listen_ms = 900)
    {
        const long mark = frames_now();
        x_tap_key(s, key, 60);
        x_pause(s, listen_ms);
        const std::vector<int16_t> samples = recorded(recording);
        const long onset = first_frame_at(samples, onset_level, mark);
        if (onset < 0)
            return {-1, 0, 0};
        const long end = std::min<long>(onset + sound_rate / 3, static_cast<long>(samples.size() / 2));
        return {onset - mark, peak_of(samples, 0, onset, end), peak_of(samples, 1, onset, end)};
    }

    int clip_peak(walk_sound sound) const
    {
        int peak = 0;
        for (long i = 0; i < static_cast<long>(clips[sound].frames) * clips[sound].channels; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(clips[sound].samples[i])));
        return peak;
    }

    // Walks north from the start up to the rock that ends the way: that
    // rock is then straight ahead.
    void walk_up_to_the_rock()
    {
        int n = 0;
        while (n < 60 && open(start.x, start.y - n - 1, start.level))
            ++n;
        ASSERT_LT(n, 60) << "no rock north of the start";
        for (int i = 0; i < n; ++i) {
            tap(XK_w);
            x_pause(s, 200);
        }
        grab();
        ASSERT_EQ(figures_mismatches({start.x, start.y - n, start.level}, north), 0) << "not at the rock";
        x_pause(s, 600);  // the last step's sound is over
    }
};

// The level a sound of this peak is heard at in each ear, at this pan and
// volume, as the mixer's gains give it.
int expected_level(int peak, float pan, int ear, int volume = loudest_volume)
{
    const float angle = (pan + 1.0f) * 0.25f * static_cast<float>(M_PI);
    const float gain = std::sqrt(2.0f) * (ear == 0 ? std::cos(angle) : std::sin(angle));
    return static_cast<int>(peak * gain * volume_gain(volume));
}

TEST_F(walk_heard, a_bump_a_turn_a_dig_and_a_step_are_heard_at_their_times_and_nothing_while_idle)
{
    const long idle_from = frames_now();
    x_pause(s, 1000);
    const std::vector<int16_t> idle = recorded(recording);
    EXPECT_LE(peak_of(idle, 0, idle_from, static_cast<long>(idle.size() / 2)), 2) << "heard while idle";
    EXPECT_LE(peak_of(idle, 1, idle_from, static_cast<long>(idle.size() / 2)), 2) << "heard while idle";
    walk_up_to_the_rock();

    // Into the rock ahead, from both ears; turned right, the same rock is
    // to the left, and a strafe into it is heard from the left; turned
    // back, the dig is straight ahead, and so is the step into the cell dug.
    const struct {
        const char *what;
        unsigned long key;
        walk_sound sound;
        float pan;
    } events[] = {
        {"bump ahead", XK_w, sound_bump, 0.0f},
        {"turn", XK_e, sound_turn, 0.0f},
        {"bump to the left", XK_a, sound_bump, -0.8f},
        {"turn back", XK_q, sound_turn, 0.0f},
        {"dig", XK_Delete, sound_dig, 0.0f},
        {"step", XK_w, sound_step, 0.0f},
        {"menu opened", XK_F10, sound_menu_choose, 0.0f},
        {"menu line chosen", XK_Down, sound_menu_move, 0.0f},
    };
    for (const auto &e : events) {
        const heard h = tap_and_listen(e.key);
        ASSERT_GE(h.delay, 0) << e.what << " not heard";
        EXPECT_LE(h.delay, latest_onset) << e.what << " heard late";
        for (int ear = 0; ear < 2; ++ear) {
            const int want = expected_level(clip_peak(e.sound), e.pan, ear);
            EXPECT_NEAR(ear == 0 ? h.left : h.right, want, want / 20 + 8) << e.what << (ear == 0 ? " left" : " right");
        }
    }
}

TEST_F(walk_heard, the_volume_keys_scale_the_sounds_and_mute_silences_them)
{
    walk_up_to_the_rock();
    const int peak = clip_peak(sound_bump);
    // Volume down from 10 with [, back up with ], mute and back with M;
    // a bump into the same rock after each.
    const struct {
        unsigned long key;
        int presses;
        int volume;
        bool muted;
    } steps[] = {
        {XK_bracketleft, 1, 9, false},
        {XK_bracketleft, 4, 5, false},
        {XK_bracketright, 2, 7, false},
        {XK_m, 1, 7, true},
        {XK_m, 1, 7, false},
        {XK_bracketleft, 7, 0, false},
    };
    for (const auto &step : steps) {
        for (int i = 0; i < step.presses; ++i)
            tap(step.key);
        x_pause(s, 300);
        const heard h = tap_and_listen(XK_w);
        const std::string what = "volume " + std::to_string(step.volume) + (step.muted ? " muted" : "");
        if (step.muted || step.volume == 0) {
            EXPECT_EQ(h.delay, -1) << what << ": heard " << h.left << ", " << h.right;
            continue;
        }
        ASSERT_GE(h.delay, 0) << what;
        const int want = expected_level(peak, 0.0f, 0, step.volume);
        EXPECT_NEAR(h.left, want, want / 20 + 8) << what;
        EXPECT_NEAR(h.right, want, want / 20 + 8) << what;
    }
}

// No server to play through: the walk says so once, and walks on.
class walk_without_a_server : public walk_fixture {
  protected:
    walk_without_a_server()
    {
        s.environment = {"PULSE_SERVER=unix:/nonexistent/uda/native", "SDL_AUDIODRIVER=pulseaudio"};
    }
};

TEST_F(walk_without_a_server, plays_on_silent_and_says_so_once)
{
    grab();
    const std::vector<int> before = view();
    for (int i = 0; i < 4; ++i)
        tap(XK_e);
    tap(XK_e);
    grab();
    EXPECT_NE(view(), before) << "the walk did not turn";
    x_key(s, XK_Escape, true);
    EXPECT_TRUE(x_wait_exit(s, 5000));
    x_key(s, XK_Escape, false);
    EXPECT_EQ(s.exit_status, 0);
    EXPECT_EQ(x_program_stderr(s), "uda_walk: no sound: no sound device\n");
}

}  // namespace
