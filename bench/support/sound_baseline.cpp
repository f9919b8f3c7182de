// The baseline of the sound latency bench: a bare SDL2 program that plays
// a WAVE file's samples when E is pressed, through SDL's audio with the
// same format and buffer size as our layer's wave output, mono to both
// ears. Escape or a close request ends it.
//   sound_baseline sounds/turn.wav
#include <SDL.h>

#include <cstdio>

namespace {

Sint16 *samples;
Uint32 frames;
Uint32 position;  // frames played; frames: nothing playing

void SDLCALL play(void *, Uint8 *stream, int length)
{
    Sint16 *out = reinterpret_cast<Sint16 *>(stream);
    const int wanted = length / 4;
    for (int f = 0; f < wanted; ++f) {
        const Sint16 s = position < frames ? samples[position++] : 0;
        out[2 * f] = out[2 * f + 1] = s;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0)
        return 2;
    SDL_AudioSpec file{};
    Uint8 *bytes = nullptr;
    Uint32 size = 0;
    if (!SDL_LoadWAV(argv[1], &file, &bytes, &size) || file.format != AUDIO_S16LSB || file.channels != 1) {
        std::fprintf(stderr, "sound_baseline: %s is not 16-bit mono\n", argv[1]);
        return 2;
    }
    samples = reinterpret_cast<Sint16 *>(bytes);
    frames = position = size / 2;
    SDL_AudioSpec wanted{}, obtained{};
    wanted.freq = file.freq;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = 256;
    wanted.callback = play;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    SDL_Window *window = SDL_CreateWindow("SOUND BASELINE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 240, 0);
    if (device == 0 || window == nullptr)
        return 2;
    SDL_PauseAudioDevice(device, 0);
    for (SDL_Event event; SDL_WaitEvent(&event);) {
        if (event.type == SDL_QUIT)
            break;
        if (event.type != SDL_KEYDOWN || event.key.repeat)
            continue;
        if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE)
            break;
        if (event.key.keysym.scancode == SDL_SCANCODE_E) {
            SDL_LockAudioDevice(device);
            position = 0;
            SDL_UnlockAudioDevice(device);
        }
    }
    SDL_CloseAudioDevice(device);
    SDL_FreeWAV(bytes);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
