#pragma once
// A sound server of the test's own: PulseAudio with one null sink, on a
// socket in a fresh folder, so that what a program plays can be recorded
// (with parec, from the sink's monitor) and no system sound is touched.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct pulse_server {
    std::string folder;  // its runtime folder, removed when it stops
    std::string socket;  // "unix:<folder>/native", what PULSE_SERVER takes
    pid_t pid = -1;
};

// Starts the server and waits until it answers; false (and why on standard
// error) when pulseaudio cannot be started.
bool start_pulse_server(pulse_server &server);
void stop_pulse_server(pulse_server &server);
// "PULSE_SERVER=unix:..." for a program's environment.
std::string pulse_environment(const pulse_server &server);

// A recording of the sink's monitor: 16-bit stereo at 44.1 kHz, from the
// moment start_recording returns (the server sends silence while nothing
// plays, so that frames count time).
struct pulse_recording {
    std::string path;
    pid_t pid = -1;
};
bool start_recording(const pulse_server &server, pulse_recording &recording);
// Frames recorded so far, left and right interleaved.
std::vector<int16_t> recorded(const pulse_recording &recording);
std::vector<int16_t> stop_recording(pulse_recording &recording);

// Frames of a recording (interleaved stereo) at or after `from` where either
// ear reaches `level`; -1 when none does.
long first_frame_at(const std::vector<int16_t> &samples, int level, long from = 0);
// The largest size of a sample of one ear (0 left, 1 right) over frames
// [from, to).
int peak_of(const std::vector<int16_t> &samples, int ear, long from, long to);
// The frames of a recording where either ear is not silent: what was
// played, without the silence a busy server fills in when it misses a turn.
std::vector<int16_t> sounding_frames(const std::vector<int16_t> &samples);
// The pitch over frames [from, to) of one ear, from its crossings of zero, in Hz.
double pitch_of(const std::vector<int16_t> &samples, int ear, long from, long to);
