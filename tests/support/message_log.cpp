/*
 * Appends what the window procedure receives to one shared log and answers questions by searching
 * it; nothing here empties the log, so earlier messages still count.
 */
#include "support/message_log.h"

namespace message_log {

std::vector<logged_message> sent;
const char class_name[] = "uda platform test";

LRESULT CALLBACK logging_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the default procedure runs, since that call can send further messages back
    // into this one.
    sent.push_back({message, wParam, lParam});
    if (message == WM_CLOSE)
        return 0;  // the test decides what a close request does
    return DefWindowProcA(window, message, wParam, lParam);
}

bool saw(UINT message)
{
    for (const logged_message &m : sent)
        if (m.message == message)
            return true;
    return false;
}

// The pointer leads into `sent`, so it may dangle once another message is logged.
const logged_message *last(UINT message)
{
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
        if (it->message == message)
            return &*it;
    return nullptr;
}

}  // namespace message_log
