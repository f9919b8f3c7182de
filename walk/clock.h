#pragma once
// The walk's clock: the moves, the look and the message line are timed by it.
#include <chrono>

// Milliseconds on a clock that never goes back.
inline double clock_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
