// The walk's sounds, each from the cell it comes from.
#include "walk/walk_sounds.h"

#include <cmath>
#include <cstdlib>

#include "shell/mixer.h"
#include "shell/sound_out.h"
#include "walk/walker.h"
#include "world/sounds.h"

namespace {

sound_clip clips[walk_sound_count];

// Hard left or right in headphones is tiring and sounds as if inside one
// ear; a cell beside the walker sounds mostly, not only, from its side.
constexpr float widest_pan = 0.8f;
constexpr float pi = 3.14159265358979f;

// The device is given back before the process goes: a sound server's
// thread still playing into it as the process ends may bring it down.
void stop_walk_sounds()
{
    close_sound_out();
    mix_stop_all();
    for (sound_clip &clip : clips)
        release_sound(&clip);
}

}  // namespace

void start_walk_sounds()
{
    load_sounds("uda_walk", sound_folder, sound_names, walk_sound_count, clips);
    open_sound_out("uda_walk");
    atexit(stop_walk_sounds);
}

void keep_walk_sounds()
{
    keep_sound_out_full();
}

float pan_of_cell(int x, int y, int level)
{
    (void)level;  // above and below are straight ahead of both ears
    const int dx = x - walker_x, dy = y - walker_y;
    if (dx == 0 && dy == 0)
        return 0.0f;
    const int *ahead = facing_step[walker_facing];
    const int *right = facing_step[(walker_facing + 1) % 4];
    const float forward = static_cast<float>(dx * ahead[0] + dy * ahead[1]);
    const float side = static_cast<float>(dx * right[0] + dy * right[1]);
    float yaw = 0, pitch = 0;
    walker_look(&yaw, &pitch);
    // The look turned right moves what is ahead to the left.
    const float angle = std::atan2(side, forward) - yaw * pi / 180.0f;
    return widest_pan * std::sin(angle);
}

void play_walk_sound_at(walk_sound sound, int x, int y, int level)
{
    mix_play(&clips[sound], 1.0f, pan_of_cell(x, y, level));
}

void play_walk_sound(walk_sound sound)
{
    mix_play(&clips[sound], 1.0f, 0.0f);
}
