#pragma once
// Virtual pads in a program started by x_start_program, driven from the
// test (support/pad_driver/pad_driver.cpp, preloaded): the environment
// words that give the program the driver, and the driver's commands.
#include <string>
#include <vector>

struct pad_driver {
    std::string folder;  // the two pipes, removed by close_pad_driver
    int commands = -1, replies = -1;
};

// Makes the pipes; false when they cannot be made.
bool open_pad_driver(pad_driver &driver);
std::vector<std::string> pad_driver_environment(const pad_driver &driver);
// One command and its reply; "" when the program does not answer within
// a few seconds.
std::string pad_command(pad_driver &driver, const std::string &command);
void close_pad_driver(pad_driver &driver);
