#pragma once
// A run folder with part of its data missing or spoilt, and what the program
// then does: it must run on, say which texture it could not load, end
// normally and leave the folder as it found it. One table for every build.
#include <string>
#include <vector>

#include "support/x_session.h"

struct missing_data_case {
    const char *name;
    const char *path;         // in the run folder, '/'-separated
    const char *contents;     // written in its place; nullptr: removed
    bool textured;            // the cube still shows its texture
    const char *stderr_text;  // all of standard error, line breaks as '\n'
};

extern const missing_data_case missing_data_cases[];
extern const int missing_data_case_count;

enum cube_look { cube_textured, cube_plain_white, cube_other };

struct missing_data_outcome {
    bool window = false;  // the 960 x 720 window appeared
    cube_look cube = cube_other;
    bool ended = false;   // exited within the time allowed after Escape
    int exit_status = -1;
    std::string stderr_text;  // "\r\n" written on Windows reads as '\n'
    std::vector<std::string> files_before, files_after;  // the folder, sorted
};

// Runs the program (command and title from `program`) in a copy of the run
// folder from_run_dir (nullptr: UDA_RUN_DIR) changed by case c, looks at the
// cube, presses Escape and collects the outcome.
missing_data_outcome x_run_with_missing_data(const x_session &program, const char *from_run_dir,
                                             const missing_data_case &c, int start_timeout_ms);

// The outcome the case calls for, as GoogleTest expectations.
void expect_missing_data_outcome(const missing_data_case &c, const missing_data_outcome &o);
