// The test's own PulseAudio server with a null sink, and parec recording it.
#include "support/pulse_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Runs a private sound server and a recorder as child processes, then measures the samples they
// leave in a file. The server must be answering before a recording starts, because the recorder
// connects to its socket and writes into its folder. Stopping the server deletes that folder, so a
// recording has to be read before then. The measuring functions work on interleaved stereo, where
// frame f holds its left sample at 2 * f and its right one at 2 * f + 1.
const char *const sink_name = "uda_null";

// Starts a command with its output in a file and its standard error in the
// folder's log. Everything is made ready before the fork: the test process
// may run threads (SDL's audio), so the child only rearranges and execs.
pid_t spawn(const std::vector<std::string> &words, const std::string &folder, const std::string &output)
{
    // The server keeps its state and sockets in the folder, not the user's.
    std::vector<std::string> environment;
    for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
        environment.push_back(std::string(name) + "=" + folder);
    // The inherited values of these three names are left out, so that each appears once, with the
    // folder as its value.
    for (char **e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
            entry.rfind("XDG_CONFIG_HOME=", 0) != 0)
            environment.push_back(entry);
    }
    // These arrays only point into the strings of words and environment, which therefore must stay
    // unchanged until the child has called exec.
    std::vector<char *> argv, envp;
    for (const std::string &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    for (const std::string &e : environment)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    // O_CLOEXEC closes these descriptors when the command starts, while the copies dup2 makes on 1
    // and 2 do not inherit the flag and stay open.
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int log = open((folder + "/log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t pid = fork();
    if (pid == 0) {
        if (out >= 0)
            dup2(out, 1);
        if (log >= 0)
            dup2(log, 2);
        execvpe(argv[0], argv.data(), envp.data());
        // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, and 127 tells run that the command did not start.
        _exit(127);
    }
    if (out >= 0)
        close(out);
    if (log >= 0)
        close(log);
    return pid;
}

// Runs a command to its end; its exit status.
int run(const std::vector<std::string> &words, const std::string &folder)
{
    const pid_t pid = spawn(words, folder, "/dev/null");
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool wait_until(int timeout_ms, bool (*ready)(const void *), const void *what)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready(what))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last check after the deadline catches a condition that became true during the final
    // sleep, and gives a timeout of 0 a single try.
    return ready(what);
}

void end(pid_t &pid)
{
    // This guard matters because kill treats 0 as the caller's process group and -1 as all
    // processes it may signal. Setting pid to -1 below makes a second call harmless.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

}  // namespace

bool start_pulse_server(pulse_server &server)
{
    // Other runs may share the temporary folder.
    server.folder = (fs::temp_directory_path() /
                     ("uda_pulse_" + std::to_string(getpid()) + "_" +
                      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
                        .string();
    fs::create_directories(server.folder);
    chmod(server.folder.c_str(), 0700);
    server.socket = "unix:" + server.folder + "/native";
    server.pid = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                        "--disable-shm=yes", "--log-level=error",
                        "--load=module-native-protocol-unix socket=" + server.folder + "/native auth-anonymous=1",
                        "--load=module-null-sink sink_name=" + std::string(sink_name) +
                            " rate=44100 channels=2 format=s16le"},
                       server.folder, "/dev/null");
    // Only a failed fork shows here. When pulseaudio is not installed the child still gets a pid
    // and exits with 127, and the wait below runs out instead.
    if (server.pid < 0)
        return false;
    auto answers = [](const void *s) {
        const pulse_server &p = *static_cast<const pulse_server *>(s);
        return run({"pactl", "--server=" + p.socket, "info"}, p.folder) == 0;
    };
    if (!wait_until(10000, answers, &server)) {
        // The log lies in the server's folder, so it is read before stop_pulse_server removes it.
        std::ifstream log(server.folder + "/log");
        fprintf(stderr, "pulseaudio did not answer; its log:\n%s\n",
                std::string(std::istreambuf_iterator<char>(log), {}).c_str());
        stop_pulse_server(server);
        return false;
    }
    return true;
}

void stop_pulse_server(pulse_server &server)
{
    end(server.pid);
    std::error_code ignored;
    if (!server.folder.empty())
        fs::remove_all(server.folder, ignored);
}

std::string pulse_environment(const pulse_server &server) { return "PULSE_SERVER=" + server.socket; }

bool start_recording(const pulse_server &server, pulse_recording &recording)
{
    recording.path = server.folder + "/recording.raw";
    // Small fragments, so that what plays reaches the file soon.
    recording.pid = spawn({"parec", "--server=" + server.socket, "--device=" + std::string(sink_name) + ".monitor",
                           "--raw", "--format=s16le", "--rate=44100", "--channels=2", "--latency-msec=5"},
                          server.folder, recording.path);
    if (recording.pid < 0)
        return false;
    // Recording once the first frames of silence have come.
    auto started = [](const void *r) {
        // Four bytes are one frame, two samples of 16 bits. For a missing file file_size returns
        // the largest value, which would pass the comparison, so ec has to be checked as well.
        std::error_code ec;
        return fs::file_size(static_cast<const pulse_recording *>(r)->path, ec) >= 4 && !ec;
    };
    return wait_until(10000, started, &recording);
}

std::vector<int16_t> recorded(const pulse_recording &recording)
{
    std::ifstream in(recording.path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Dividing first drops a frame that is only partly written, as can happen while parec is
    // running: 10 bytes give 10 / 4 * 2 = 4 samples.
    std::vector<int16_t> samples(bytes.size() / 4 * 2);
    // The low byte comes first: 0x34, 0x12 becomes 0x1234. Without the unsigned casts, a low byte
    // of 0x80 or more could be sign-extended and overwrite the high one.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                          static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return samples;
}

std::vector<int16_t> stop_recording(pulse_recording &recording)
{
    // Waiting for parec to exit before reading means the file no longer grows.
    end(recording.pid);
    return recorded(recording);
}

long first_frame_at(const std::vector<int16_t> &samples, int level, long from)
{
    // The result is a frame number, not an index into samples: at 44100 frames a second, frame
    // 4410 is 0.1 s into the recording.
    for (long f = from; f < static_cast<long>(samples.size() / 2); ++f)
        if (std::abs(samples[2 * f]) >= level || std::abs(samples[2 * f + 1]) >= level)
            return f;
    return -1;
}

int peak_of(const std::vector<int16_t> &samples, int ear, long from, long to)
{
    int peak = 0;
    // A range past the end is cut short, and an empty one gives 0. Widening to int lets -32768
    // count as 32768.
    for (long f = from; f < to && f < static_cast<long>(samples.size() / 2); ++f)
        peak = std::max(peak, std::abs(static_cast<int>(samples[2 * f + ear])));
    return peak;
}

double pitch_of(const std::vector<int16_t> &samples, int ear, long from, long to)
{
    long crossings = 0;
    // The range is cut to what was recorded before the division below, since frames that do not
    // exist would lower the pitch.
    to = std::min(to, static_cast<long>(samples.size() / 2));
    // Each frame is compared with the one before it, hence the start at from + 1. Zero counts as
    // positive, so a step from silence to a positive sample is no crossing.
    for (long f = from + 1; f < to; ++f)
        if ((samples[2 * (f - 1) + ear] < 0) != (samples[2 * f + ear] < 0))
            ++crossings;
    // A wave crosses zero twice a cycle: 88 crossings in 4410 frames are 44 cycles in 0.1 s, or
    // 440 Hz. An empty range gives 0 instead of dividing by zero.
    return to > from ? crossings / 2.0 * 44100.0 / static_cast<double>(to - from) : 0.0;
}

std::vector<int16_t> sounding_frames(const std::vector<int16_t> &samples)
{
    // Frames are kept whole, so a silent ear beside a sounding one stays as 0 and the interleaving
    // holds: (0,0), (5,0), (0,-3) becomes 5, 0, 0, -3. With the gaps closed up, positions in the
    // result no longer tell time.
    std::vector<int16_t> kept;
    for (size_t f = 0; f + 1 < samples.size(); f += 2)
        if (samples[f] != 0 || samples[f + 1] != 0) kept.insert(kept.end(), {samples[f], samples[f + 1]});
    return kept;
}
