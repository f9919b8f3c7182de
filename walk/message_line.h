#pragma once
// The line above the keys that says why a move did nothing and what a key
// did: one message at a time, for three seconds or until the next one.

constexpr double message_ms = 3000;

// Shows the text (at most 63 characters) from now on.
void say(const char *text);
void clear_message();
// The message to show at now_ms, "" for none.
const char *shown_message(double now_ms);

// The message area holds this many font_c characters a line; a longer
// message goes on two lines, the first ending at the last space that lets
// it fit (the rest cut at the same width). Returns the number of lines.
constexpr int message_line_chars = 39;
int split_message(const char *text, char first[message_line_chars + 1], char second[message_line_chars + 1]);
