// The sound device's ring of buffers, kept full from the mixer each frame.
#include "shell/sound_out.h"

#include <cstdio>

#include "platform/platform.h"
#include "shell/mixer.h"

static HWAVEOUT wave_out;
static bool playing = false;
static bool silence_said = false;
static const char *program_name = "";
static WAVEHDR headers[sound_ring_buffers];
static int16_t buffers[sound_ring_buffers][sound_buffer_frames * 2];
static int next_to_write = 0;
static int written = 0;  // written and not yet seen done
static bool silent[sound_ring_buffers];  // nothing played when each was mixed

// At first three buffers ahead (17 ms); one more each time the device ran
// dry, and one fewer after about ten seconds that it did not.
static constexpr int fewest_ahead = 2;
static constexpr int first_ahead = 3;
static constexpr int calm_buffers = 2000;
static int ahead = first_ahead;
static int played_since_dry = 0;

static const char *reason_of(MMRESULT result)
{
    switch (result) {
    case MMSYSERR_BADDEVICEID:
    case MMSYSERR_NODRIVER:
        return "no sound device";
    case MMSYSERR_ALLOCATED:
        return "the sound device is busy";
    case WAVERR_BADFORMAT:
        return "the sound device does not take 16-bit stereo at 44100 Hz";
    case MMSYSERR_NOMEM:
        return "out of memory";
    default:
        return "the sound device cannot be opened";
    }
}

static void say_silent(const char *reason)
{
    if (silence_said)
        return;
    silence_said = true;
    char line[200];
    snprintf(line, sizeof line, "%s: no sound: %s\n", program_name, reason);
    fputs(line, stderr);
    fflush(stderr);
    OutputDebugStringA(line);
}

// The device sets WHDR_DONE from its own thread.
static bool done(const WAVEHDR &header)
{
    return (*static_cast<const volatile DWORD *>(&header.dwFlags) & WHDR_DONE) != 0;
}

static void give_back(int prepared)
{
    waveOutReset(wave_out);
    for (int i = 0; i < prepared; ++i)
        waveOutUnprepareHeader(wave_out, &headers[i], sizeof(WAVEHDR));
    waveOutClose(wave_out);
    playing = false;
    written = 0;
}

sound_out_result open_sound_out(const char *program)
{
    if (playing)
        return {true, ""};
    program_name = program;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = sound_rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = sound_rate * 4;
    MMRESULT result = waveOutOpen(&wave_out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
    if (result != MMSYSERR_NOERROR) {
        say_silent(reason_of(result));
        return {false, reason_of(result)};
    }
    for (int i = 0; i < sound_ring_buffers; ++i) {
        headers[i] = WAVEHDR{};
        headers[i].lpData = reinterpret_cast<LPSTR>(buffers[i]);
        headers[i].dwBufferLength = sizeof buffers[i];
        result = waveOutPrepareHeader(wave_out, &headers[i], sizeof(WAVEHDR));
        if (result != MMSYSERR_NOERROR) {
            give_back(i);
            say_silent(reason_of(result));
            return {false, reason_of(result)};
        }
    }
    playing = true;
    next_to_write = 0;
    written = 0;
    ahead = first_ahead;
    played_since_dry = 0;
    keep_sound_out_full();
    return {playing, playing ? "" : "the sound device stopped"};
}

void keep_sound_out_full()
{
    if (!playing)
        return;
    // Buffers finish in the order they were written.
    bool any_played = false;
    while (written > 0 && done(headers[(next_to_write - written + sound_ring_buffers) % sound_ring_buffers])) {
        --written;
        ++played_since_dry;
        any_played = true;
    }
    if (any_played && written == 0) {
        if (ahead < sound_ring_buffers)
            ++ahead;
        played_since_dry = 0;
    } else if (played_since_dry >= calm_buffers && ahead > fewest_ahead) {
        --ahead;
        played_since_dry = 0;
    }
    // A sound that starts after silence need not wait behind the silence
    // written ahead: that is taken back, and the sound is written first.
    bool all_silent = written > 0;
    for (int i = 0; i < written; ++i)
        all_silent = all_silent && silent[(next_to_write - written + i + sound_ring_buffers) % sound_ring_buffers];
    if (all_silent && mix_voices_playing() > 0) {
        waveOutReset(wave_out);
        written = 0;
    }
    while (written < ahead) {
        WAVEHDR &header = headers[next_to_write];
        silent[next_to_write] = mix_voices_playing() == 0;
        mix_frames(buffers[next_to_write], sound_buffer_frames);
        if (waveOutWrite(wave_out, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
            give_back(sound_ring_buffers);
            say_silent("the sound device stopped");
            return;
        }
        next_to_write = (next_to_write + 1) % sound_ring_buffers;
        ++written;
    }
}

void close_sound_out()
{
    if (playing)
        give_back(sound_ring_buffers);
}

bool sound_out_playing() { return playing; }
int sound_buffers_ahead() { return ahead; }
