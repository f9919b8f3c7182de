// WINMM's wave output over SDL's audio: a device plays the buffers written
// to it in order, each marked done once played, as Windows' driver does.
// SDL's audio thread takes the bytes and marks the buffers; everything else
// runs on the caller's thread, under the device's lock where the two meet.
#include "platform/layer_internal.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

struct HWAVEOUT__ {
    bool open;
    SDL_AudioDeviceID device;
    WORD block_bytes;  // one frame: every channel's sample
    Uint8 silence;
    // Written and not yet played, oldest first, chained through lpNext as a
    // driver may; the head's first head_played bytes have been played.
    WAVEHDR *head;
    WAVEHDR *tail;
    DWORD head_played;
};

static const int max_wave_outs = 4;
static HWAVEOUT__ wave_outs[max_wave_outs];
static bool audio_ready = false;

static bool is_wave_out(HWAVEOUT wave_out)
{
    for (HWAVEOUT__ &w : wave_outs)
        if (&w == wave_out)
            return w.open;
    return false;
}

// The part of a buffer that is played: whole frames only.
static DWORD playable_bytes(const HWAVEOUT__ &w, const WAVEHDR &header)
{
    return header.dwBufferLength - header.dwBufferLength % w.block_bytes;
}

// The program reads dwFlags while the device's thread may set it, as on
// Windows; the store is whole and ordered after the bytes were taken.
static void mark_done(WAVEHDR *header)
{
    DWORD flags = __atomic_load_n(&header->dwFlags, __ATOMIC_RELAXED);
    __atomic_store_n(&header->dwFlags, (flags & ~WHDR_INQUEUE) | WHDR_DONE, __ATOMIC_RELEASE);
}

static void SDLCALL play_written(void *userdata, Uint8 *stream, int length)
{
    HWAVEOUT__ &w = *static_cast<HWAVEOUT__ *>(userdata);
    DWORD filled = 0;
    const DWORD wanted = static_cast<DWORD>(length);
    while (filled < wanted && w.head != nullptr) {
        WAVEHDR *header = w.head;
        const DWORD left = playable_bytes(w, *header) - w.head_played;
        const DWORD n = left < wanted - filled ? left : wanted - filled;
        memcpy(stream + filled, header->lpData + w.head_played, n);
        filled += n;
        w.head_played += n;
        if (w.head_played == playable_bytes(w, *header)) {
            w.head = header->lpNext;
            if (w.head == nullptr)
                w.tail = nullptr;
            w.head_played = 0;
            mark_done(header);
        }
    }
    memset(stream + filled, w.silence, wanted - filled);
}

// Drivers that need no sound card are tried first; ALSA and sndio only
// where a card exists, as without one they fill standard error with their
// complaints before failing. A driver the user names is theirs to choose.
static void choose_audio_drivers()
{
    if (getenv("SDL_AUDIODRIVER") != nullptr)
        return;
    bool card = false;
    if (DIR *folder = opendir("/dev/snd")) {
        while (dirent *entry = readdir(folder))
            if (strncmp(entry->d_name, "pcmC", 4) == 0)
                card = true;
        closedir(folder);
    }
    const bool oss = access("/dev/dsp", F_OK) == 0;
    char drivers[64] = "pulseaudio,pipewire";
    if (card)
        strcat(drivers, ",alsa,sndio");
    if (oss)
        strcat(drivers, ",dsp");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers);
}

// Tried again at each open until it starts: a sound server may come later.
static bool start_audio()
{
    if (audio_ready)
        return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    choose_audio_drivers();
    // The sound server lists the stream under the program's name.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, program_invocation_short_name);
    audio_ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return audio_ready;
}

static bool format_supported(const WAVEFORMATEX &format)
{
    if (format.wFormatTag != WAVE_FORMAT_PCM)
        return false;
    if (format.nChannels != 1 && format.nChannels != 2)
        return false;
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16)
        return false;
    if (format.nSamplesPerSec < 8000 || format.nSamplesPerSec > 192000)
        return false;
    const DWORD block = format.nChannels * format.wBitsPerSample / 8u;
    return format.nBlockAlign == block && format.nAvgBytesPerSec == format.nSamplesPerSec * block;
}

MMRESULT waveOutOpen(LPHWAVEOUT wave_out, UINT device, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags)
{
    (void)callback;
    (void)instance;
    // The program polls WHDR_DONE: no callback of any kind is kept here.
    if ((flags & ~static_cast<DWORD>(WAVE_FORMAT_QUERY)) != CALLBACK_NULL)
        return MMSYSERR_NOTSUPPORTED;
    const bool query = (flags & WAVE_FORMAT_QUERY) != 0;
    if (format == nullptr || (wave_out == nullptr && !query))
        return MMSYSERR_INVALPARAM;
    // One device: the one SDL opens by default, as the mapper's choice.
    if ((device != WAVE_MAPPER && device != 0) || !start_audio())
        return MMSYSERR_BADDEVICEID;
    if (!format_supported(*format))
        return WAVERR_BADFORMAT;
    HWAVEOUT__ *w = nullptr;
    for (HWAVEOUT__ &candidate : wave_outs)
        if (!candidate.open) {
            w = &candidate;
            break;
        }
    if (w == nullptr)
        return MMSYSERR_ALLOCATED;

    SDL_AudioSpec wanted{}, obtained{};
    wanted.freq = static_cast<int>(format->nSamplesPerSec);
    wanted.format = format->wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    wanted.channels = static_cast<Uint8>(format->nChannels);
    // 256 frames a pull: about 6 ms at 44.1 kHz, so that a buffer written
    // now is heard soon.
    wanted.samples = 256;
    wanted.callback = play_written;
    wanted.userdata = w;
    // SDL converts to what the device takes: the buffers stay as written.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0)
        return MMSYSERR_BADDEVICEID;
    // A question is answered by the device itself.
    if (query) {
        SDL_CloseAudioDevice(id);
        return MMSYSERR_NOERROR;
    }
    *w = HWAVEOUT__{};
    w->open = true;
    w->device = id;
    w->block_bytes = format->nBlockAlign;
    w->silence = obtained.silence;
    SDL_PauseAudioDevice(id, 0);
    *wave_out = w;
    return MMSYSERR_NOERROR;
}

static bool header_usable(const WAVEHDR *header, UINT header_size)
{
    return header != nullptr && header_size >= sizeof(WAVEHDR) && header->lpData != nullptr;
}

// A header is prepared and unprepared only while it waits for no play.
static MMRESULT set_prepared(HWAVEOUT wave_out, LPWAVEHDR header, UINT header_size, bool prepared)
{
    if (!is_wave_out(wave_out))
        return MMSYSERR_INVALHANDLE;
    if (!header_usable(header, header_size))
        return MMSYSERR_INVALPARAM;
    SDL_LockAudioDevice(wave_out->device);
    const DWORD flags = header->dwFlags;
    if (!(flags & WHDR_INQUEUE))
        header->dwFlags = prepared ? flags | WHDR_PREPARED : flags & ~WHDR_PREPARED;
    SDL_UnlockAudioDevice(wave_out->device);
    return (flags & WHDR_INQUEUE) ? WAVERR_STILLPLAYING : MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT wave_out, LPWAVEHDR header, UINT header_size)
{
    return set_prepared(wave_out, header, header_size, true);
}

MMRESULT waveOutWrite(HWAVEOUT wave_out, LPWAVEHDR header, UINT header_size)
{
    if (!is_wave_out(wave_out))
        return MMSYSERR_INVALHANDLE;
    if (!header_usable(header, header_size))
        return MMSYSERR_INVALPARAM;
    MMRESULT result = MMSYSERR_NOERROR;
    SDL_LockAudioDevice(wave_out->device);
    if (!(header->dwFlags & WHDR_PREPARED)) {
        result = WAVERR_UNPREPARED;
    } else if (header->dwFlags & WHDR_INQUEUE) {
        result = WAVERR_STILLPLAYING;
    } else if (playable_bytes(*wave_out, *header) == 0) {
        // Nothing to play: done at once.
        header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    } else {
        header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
        header->lpNext = nullptr;
        if (wave_out->tail != nullptr)
            wave_out->tail->lpNext = header;
        else
            wave_out->head = header;
        wave_out->tail = header;
    }
    SDL_UnlockAudioDevice(wave_out->device);
    return result;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT wave_out, LPWAVEHDR header, UINT header_size)
{
    return set_prepared(wave_out, header, header_size, false);
}

MMRESULT waveOutReset(HWAVEOUT wave_out)
{
    if (!is_wave_out(wave_out))
        return MMSYSERR_INVALHANDLE;
    SDL_LockAudioDevice(wave_out->device);
    for (WAVEHDR *header = wave_out->head; header != nullptr;) {
        WAVEHDR *next = header->lpNext;
        mark_done(header);
        header = next;
    }
    wave_out->head = wave_out->tail = nullptr;
    wave_out->head_played = 0;
    SDL_UnlockAudioDevice(wave_out->device);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT wave_out)
{
    if (!is_wave_out(wave_out))
        return MMSYSERR_INVALHANDLE;
    SDL_LockAudioDevice(wave_out->device);
    const bool playing = wave_out->head != nullptr;
    SDL_UnlockAudioDevice(wave_out->device);
    if (playing)
        return WAVERR_STILLPLAYING;
    SDL_CloseAudioDevice(wave_out->device);
    *wave_out = HWAVEOUT__{};
    // The last one closed gives the sound system back, its connection to
    // the sound server with it.
    bool any_open = false;
    for (const HWAVEOUT__ &w : wave_outs)
        any_open = any_open || w.open;
    if (!any_open && audio_ready) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_ready = false;
    }
    return MMSYSERR_NOERROR;
}
