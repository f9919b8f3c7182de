// Our layer's wave output, recorded through a PulseAudio server of the
// test's own: what is written is heard whole and in order, each buffer is
// marked done, the calls refuse what Windows refuses, and a device that is
// missing or goes away leaves nothing waiting for ever.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "support/pulse_server.h"

namespace {

constexpr DWORD callback_function = 0x00030000;  // CALLBACK_FUNCTION, which the layer does not keep

WAVEFORMATEX stereo_16(DWORD rate = 44100)
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 4;
    f.nAvgBytesPerSec = rate * 4;
    return f;
}

// A tone of `frames` frames, in the left ear, the right or both.
std::vector<int16_t> tone(double hz, int frames, int level, bool left, bool right)
{
    std::vector<int16_t> s(2 * (size_t)frames);
    for (int i = 0; i < frames; ++i) {
        const int16_t v = (int16_t)std::lrint(level * std::sin(2 * M_PI * hz * i / 44100.0));
        s[2 * i] = left ? v : 0;
        s[2 * i + 1] = right ? v : 0;
    }
    return s;
}

WAVEHDR header_of(std::vector<int16_t> &samples)
{
    WAVEHDR h{};
    h.lpData = reinterpret_cast<LPSTR>(samples.data());
    h.dwBufferLength = (DWORD)(samples.size() * 2);
    return h;
}

bool wait_done(const WAVEHDR &h, int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!(*static_cast<const volatile DWORD *>(&h.dwFlags) & WHDR_DONE)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class wave_out_test : public ::testing::Test {
  protected:
    pulse_server server;
    pulse_recording recording;

    void SetUp() override
    {
        ASSERT_TRUE(start_pulse_server(server));
        setenv("PULSE_SERVER", server.socket.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        ASSERT_TRUE(start_recording(server, recording));
    }

    void TearDown() override
    {
        stop_recording(recording);
        stop_pulse_server(server);
    }
};

TEST_F(wave_out_test, buffers_are_heard_whole_and_in_order_and_each_is_marked_done)
{
    HWAVEOUT w = nullptr;
    WAVEFORMATEX format = stereo_16();
    ASSERT_EQ(waveOutOpen(&w, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_NOERROR);

    // Three tenths of a second: left, right, both.
    std::vector<int16_t> parts[3] = {tone(440, 4410, 8000, true, false), tone(880, 4410, 8000, false, true),
                                     tone(1320, 4410, 8000, true, true)};
    WAVEHDR h[3] = {header_of(parts[0]), header_of(parts[1]), header_of(parts[2])};
    // What the header's state allows, as Windows has it.
    EXPECT_EQ(waveOutWrite(w, &h[0], sizeof(WAVEHDR)), (MMRESULT)WAVERR_UNPREPARED);
    EXPECT_EQ(waveOutUnprepareHeader(w, &h[0], sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_NOERROR);
    for (WAVEHDR &header : h) ASSERT_EQ(waveOutPrepareHeader(w, &header, sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(h[0].dwFlags, (DWORD)WHDR_PREPARED);
    EXPECT_EQ(waveOutPrepareHeader(w, &h[0], sizeof(WAVEHDR) - 1), (MMRESULT)MMSYSERR_INVALPARAM);
    for (WAVEHDR &header : h) ASSERT_EQ(waveOutWrite(w, &header, sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_TRUE(h[2].dwFlags & WHDR_INQUEUE);
    EXPECT_EQ(waveOutWrite(w, &h[2], sizeof(WAVEHDR)), (MMRESULT)WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutUnprepareHeader(w, &h[2], sizeof(WAVEHDR)), (MMRESULT)WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(w), (MMRESULT)WAVERR_STILLPLAYING);

    ASSERT_TRUE(wait_done(h[2], 5000));
    for (const WAVEHDR &header : h) EXPECT_EQ(header.dwFlags, (DWORD)(WHDR_PREPARED | WHDR_DONE));

    // Heard sample for sample, the three one after the other, and nothing
    // before them, once the recording has them all. A busy machine may make
    // the server miss a turn, which it fills with silence, and the server
    // may drop a few frames of the recording as a stream joins: the frames where both ears are silent are
    // left out on both sides, and what is heard is read in pieces of 64
    // frames, each of which must be one of what was written, in order.
    std::vector<int16_t> written;
    for (const auto &p : parts) written.insert(written.end(), p.begin(), p.end());
    written = sounding_frames(written);
    std::vector<int16_t> heard;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        heard = sounding_frames(recorded(recording));
    } while (heard.size() < written.size() * 99 / 100 && std::chrono::steady_clock::now() < deadline);
    ASSERT_GE(heard.size(), written.size() * 99 / 100) << "loudest " << peak_of(heard, 0, 0, (long)heard.size());
    constexpr size_t piece = 2 * 64;
    size_t at = 0, misplaced = 0;
    for (size_t h = 0; h + piece <= heard.size(); h += piece) {
        const auto found = std::search(written.begin() + (long)at, written.end(), heard.begin() + (long)h,
                                       heard.begin() + (long)(h + piece));
        if (found == written.end()) {
            ++misplaced;  // across a dropped stretch, or not what was written
            continue;
        }
        at = (size_t)(found - written.begin()) + piece;
    }
    EXPECT_LE(misplaced, 3u) << "of " << heard.size() / piece << " pieces";
    EXPECT_GE(at, written.size() * 98 / 100) << "the pieces end short of the last written";

    // A reset hands back what was still to play, done.
    ASSERT_EQ(waveOutWrite(w, &h[0], sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutReset(w), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(h[0].dwFlags, (DWORD)(WHDR_PREPARED | WHDR_DONE));
    for (WAVEHDR &header : h) EXPECT_EQ(waveOutUnprepareHeader(w, &header, sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(h[0].dwFlags, (DWORD)WHDR_DONE);
    EXPECT_EQ(waveOutClose(w), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(w), (MMRESULT)MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutWrite(w, &h[0], sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_INVALHANDLE);
}

TEST_F(wave_out_test, opens_refuse_what_the_device_cannot_take)
{
    WAVEFORMATEX good = stereo_16();
    WAVEFORMATEX floats = good, odd_block = good, wrong_rate = good, twelve_bits = good;
    floats.wFormatTag = 3;
    odd_block.nBlockAlign = 3;
    wrong_rate.nAvgBytesPerSec = 1;
    twelve_bits.wBitsPerSample = 12;
    const struct {
        const char *name;
        UINT device;
        const WAVEFORMATEX *format;
        DWORD flags;
        bool handle;
        MMRESULT result;
    } cases[] = {
        {"no format", WAVE_MAPPER, nullptr, CALLBACK_NULL, true, MMSYSERR_INVALPARAM},
        {"no handle", WAVE_MAPPER, &good, CALLBACK_NULL, false, MMSYSERR_INVALPARAM},
        {"a callback function", WAVE_MAPPER, &good, callback_function, true, MMSYSERR_NOTSUPPORTED},
        {"device 7", 7, &good, CALLBACK_NULL, true, MMSYSERR_BADDEVICEID},
        {"floats", WAVE_MAPPER, &floats, CALLBACK_NULL, true, WAVERR_BADFORMAT},
        {"a block of 3", WAVE_MAPPER, &odd_block, CALLBACK_NULL, true, WAVERR_BADFORMAT},
        {"a byte rate that is not the block's", WAVE_MAPPER, &wrong_rate, CALLBACK_NULL, true, WAVERR_BADFORMAT},
        {"12 bits", WAVE_MAPPER, &twelve_bits, CALLBACK_NULL, true, WAVERR_BADFORMAT},
        {"a question, without a handle", WAVE_MAPPER, &good, WAVE_FORMAT_QUERY, false, MMSYSERR_NOERROR},
        {"a question about floats", 0, &floats, WAVE_FORMAT_QUERY, false, WAVERR_BADFORMAT},
    };
    for (const auto &c : cases) {
        HWAVEOUT w = nullptr;
        EXPECT_EQ(waveOutOpen(c.handle ? &w : nullptr, c.device, c.format, 0, 0, c.flags), c.result) << c.name;
        EXPECT_EQ(w, nullptr) << c.name;
    }
}

TEST_F(wave_out_test, a_server_that_goes_away_still_lets_every_buffer_finish)
{
    HWAVEOUT w = nullptr;
    WAVEFORMATEX format = stereo_16();
    ASSERT_EQ(waveOutOpen(&w, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_NOERROR);
    std::vector<int16_t> second = tone(440, 44100, 4000, true, true);
    WAVEHDR h = header_of(second);
    ASSERT_EQ(waveOutPrepareHeader(w, &h, sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(w, &h, sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_NOERROR);
    stop_recording(recording);
    kill(server.pid, SIGKILL);
    // The device plays on into nothing at its own pace.
    EXPECT_TRUE(wait_done(h, 5000));
    EXPECT_EQ(waveOutUnprepareHeader(w, &h, sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(w), (MMRESULT)MMSYSERR_NOERROR);
}

TEST(wave_out_without_a_server, every_open_says_there_is_no_device)
{
    setenv("PULSE_SERVER", "unix:/nonexistent/uda/native", 1);
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    WAVEFORMATEX format = stereo_16();
    HWAVEOUT w = nullptr;
    EXPECT_EQ(waveOutOpen(&w, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &format, 0, 0, WAVE_FORMAT_QUERY), (MMRESULT)MMSYSERR_BADDEVICEID);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(waveOutReset(w), (MMRESULT)MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutClose(w), (MMRESULT)MMSYSERR_INVALHANDLE);
}

}  // namespace
