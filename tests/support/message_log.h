#pragma once
// A window procedure that records every message it is sent, for tests of
// the platform layer's windows and message queue.
#include "platform/win32.h"

#include <vector>

namespace message_log {

struct logged_message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

extern std::vector<logged_message> sent;  // everything the procedure saw, in order
extern const char class_name[];           // a class name for the tests' windows

// Records the message; a close request is left to the test, the rest goes
// to the default procedure.
LRESULT CALLBACK logging_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

bool saw(UINT message);
const logged_message *last(UINT message);  // the latest of that kind, or null

}  // namespace message_log
