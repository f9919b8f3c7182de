#pragma once
// The sound device: the mixer's sum goes out through Win32's wave calls in
// a ring of short buffers that each frame keeps full. The buffers are
// polled for WHDR_DONE (CALLBACK_NULL), so that the program's own code
// stays on its one thread.

// What an open came to; reason is "" when the device plays.
struct sound_out_result {
    bool playing;
    const char *reason;
};

// 256 frames, about 6 ms a buffer: a sound started now is heard after the
// buffers already written, a few of them; after silence, at once, as the
// silence written ahead is taken back (waveOutReset) for it.
constexpr int sound_buffer_frames = 256;
constexpr int sound_ring_buffers = 16;

// Opens the default device for 16-bit stereo at sound_rate and starts it
// playing the mixer. Without a device the program goes on silent and says
// so once on standard error: "<program>: no sound: no sound device".
sound_out_result open_sound_out(const char *program);
// Writes the mixer's next frames into the buffers the device has played,
// until enough are written ahead. A device that fails on the way is closed
// and said once, as a missing one is.
void keep_sound_out_full();
// Stops at once, and gives the device back.
void close_sound_out();
bool sound_out_playing();
// Buffers kept written ahead: a few, more after the device ran dry before
// the next frame came, fewer again after a while without that.
int sound_buffers_ahead();
