// The layer's interface for tests: recorded pauses, chosen failures, short
// writes and a pretend screen size.
#include "platform/testing.h"

#include "platform/layer_internal.h"

#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <unistd.h>
#include <string>
#include <strings.h>
#include <vector>

// Keeps the settings that tests choose and lets the platform layer ask about them as it runs. The
// test_ functions arm countdowns, errors and overrides in file-wide variables, and the layer_
// functions read them. layer_call_fails counts a call down and says whether it must fail, after
// which layer_failure_error supplies the error to report. A layer_call value indexes this table
// and the per-function arrays alike, so the names must stay in the enum's order. The settings last
// until they are changed or test_reset_platform clears them.
static const char *const call_names[layer_call_count] = {
    "RegisterClassA",  "CreateWindowExA", "GetDC",          "ChoosePixelFormat",  "SetPixelFormat",
    "wglCreateContext", "wglMakeCurrent", "CreateFileA",    "ReadFile",           "WriteFile",
    "FlushFileBuffers", "MoveFileExA",    "CloseHandle",    "GetFileSize",        "GetFileAttributesA",
    "GetFinalPathNameByHandleA", "DeleteFileA", "FindFirstFileA", "FindNextFileA", "FindClose",
};
// Calls of the window and GL functions come first; every call from
// CreateFileA on is a file call.
static bool file_call(layer_call call) { return call >= call_CreateFileA; }

// Calls of each function still to go before the chosen one fails, or kills
// the process (0: none chosen).
static int calls_until_failure[layer_call_count];
static int calls_until_kill[layer_call_count];
static DWORD failure_errors[layer_call_count];  // 0: the call's usual error
// The same over all file calls together; the failing one's function once it came.
static int file_calls_until_failure;
static int file_calls_until_kill;
static DWORD file_failure_error;
static const char *failed_file_call;
// Holds a layer_call value, or -1 when no file-wide failure is waiting to have its error asked
// for.
static int file_call_failing = -1;  // the call that layer_failure_error is asked about next
static bool recording_sleeps = false;
static std::vector<DWORD> recorded_sleeps;
static DWORD write_limit = 0;
static int screen_width = 0, screen_height = 0;
static std::vector<std::string> hidden_modules;

// Each call that asks moves the countdowns by one, so the layer must ask once per platform call or
// the nth call shifts.
bool layer_call_fails(layer_call call)
{
    // The zero test comes first because 0 means unarmed; decrementing it would run the counter
    // into negative numbers.
    if (calls_until_kill[call] != 0 && --calls_until_kill[call] == 0)
        kill(getpid(), SIGKILL);
    if (file_call(call)) {
        if (file_calls_until_kill != 0 && --file_calls_until_kill == 0)
            kill(getpid(), SIGKILL);
        // A file-wide failure returns before the function's own countdown is reached, so that
        // countdown does not count this call.
        if (file_calls_until_failure != 0 && --file_calls_until_failure == 0) {
            failed_file_call = call_names[call];
            file_call_failing = call;
            return true;
        }
    }
    if (calls_until_failure[call] == 0)
        return false;
    // With 3 armed, two calls leave 2 and then 1 and succeed, and the third reaches 0 and fails.
    // The 0 left behind disarms the countdown, so the fourth succeeds again.
    return --calls_until_failure[call] == 0;
}

bool layer_sleep_recorded(DWORD milliseconds)
{
    if (!recording_sleeps)
        return false;
    recorded_sleeps.push_back(milliseconds);
    return true;
}

DWORD layer_failure_error(layer_call call, DWORD usual)
{
    // The file-wide error applies to one failure: the mark is cleared here, and later questions
    // fall through to the function's own error.
    if (file_call_failing == call) {
        file_call_failing = -1;
        return file_failure_error != 0 ? file_failure_error : usual;
    }
    return failure_errors[call] != 0 ? failure_errors[call] : usual;
}

DWORD layer_write_limit() { return write_limit; }

bool layer_screen_size_override(int *width, int *height)
{
    // Only 0 for both turns the override off; 640 by 0 would be reported as given.
    if (screen_width == 0 && screen_height == 0)
        return false;
    *width = screen_width;
    *height = screen_height;
    return true;
}

bool layer_module_hidden(const char *module_name)
{
    // The whole name is compared without regard to case: "XINPUT1_4.DLL" matches "xinput1_4.dll",
    // but "xinput1_4" does not.
    for (const std::string &hidden : hidden_modules)
        if (strcasecmp(hidden.c_str(), module_name) == 0)
            return true;
    return false;
}

void test_hide_module(const char *module_name) { hidden_modules.emplace_back(module_name); }

void test_record_sleeps(bool on) { recording_sleeps = on; }
int test_sleep_count() { return static_cast<int>(recorded_sleeps.size()); }

DWORD test_sleep_ms(int index)
{
    if (index < 0 || index >= test_sleep_count())
        return 0;
    return recorded_sleeps[static_cast<size_t>(index)];
}

unsigned long long test_sleep_total()
{
    // The sum is wider than DWORD so that long pauses cannot wrap it: two of 3000000000 ms give
    // 6000000000.
    unsigned long long total = 0;
    for (DWORD ms : recorded_sleeps)
        total += ms;
    return total;
}

void test_clear_sleeps() { recorded_sleeps.clear(); }

void test_fail_call(const char *function_name, int nth) { test_fail_call_with(function_name, nth, 0); }

// A misspelt name would make a test pass for the wrong reason.
static int call_named(const char *function_name)
{
    for (int i = 0; i < layer_call_count; i++)
        if (function_name != nullptr && strcmp(function_name, call_names[i]) == 0)
            return i;
    fprintf(stderr, "test_fail_call: no such platform function: %s\n", function_name ? function_name : "(null)");
    abort();
}

void test_fail_call_with(const char *function_name, int nth, DWORD error)
{
    const int i = call_named(function_name);
    // Zero or a negative nth disarms the countdown.
    calls_until_failure[i] = nth > 0 ? nth : 0;
    failure_errors[i] = error;
}

void test_kill_at_call(const char *function_name, int nth)
{
    calls_until_kill[call_named(function_name)] = nth > 0 ? nth : 0;
}

void test_fail_file_call(int nth, DWORD error)
{
    file_calls_until_failure = nth > 0 ? nth : 0;
    file_failure_error = error;
    // Forgets the previous failure, so a sweep over n can tell from null that this round's nth
    // call never came.
    failed_file_call = nullptr;
}

void test_kill_at_file_call(int nth) { file_calls_until_kill = nth > 0 ? nth : 0; }

const char *test_failed_file_call() { return failed_file_call; }

void test_short_writes(DWORD max_per_call) { write_limit = max_per_call; }

void test_set_screen_size(int width, int height)
{
    screen_width = width;
    screen_height = height;
}

void test_reset_platform()
{
    for (int &n : calls_until_failure)
        n = 0;
    for (int &n : calls_until_kill)
        n = 0;
    for (DWORD &e : failure_errors)
        e = 0;
    file_calls_until_failure = file_calls_until_kill = 0;
    file_failure_error = 0;
    failed_file_call = nullptr;
    file_call_failing = -1;
    recording_sleeps = false;
    recorded_sleeps.clear();
    write_limit = 0;
    screen_width = 0;
    screen_height = 0;
    hidden_modules.clear();
}
