#pragma once
// A virtual X server of the test's own, of a chosen size, on a display
// number the server picks itself among the free ones, so that tests and
// other servers on the machine never meet.
#include <sys/types.h>

#include <string>
#include <vector>

struct x_server {
    pid_t pid = -1;
    std::string name;  // e.g. ":57"
};

// Starts Xvfb with one screen of width x height; false when it does not
// come up within a few seconds.
bool x_server_start(x_server &server, int width, int height);
void x_server_stop(x_server &server);
// Runs a command (xrandr, xprop ...) with DISPLAY set to the server; true
// when it exits with 0.
bool x_server_run(const x_server &server, const std::vector<std::string> &command);
