#pragma once
// The line above the keys that says why a move did nothing and what a key
// did: one message at a time, for three seconds or until the next one.

constexpr double message_ms = 3000;

// Shows the text (at most 63 characters) from now on.
void say(const char *text);
void clear_message();
// The message to show at now_ms, "" for none.
const char *shown_message(double now_ms);
