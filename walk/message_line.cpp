/*
 * Keeps one message and the time it runs out; say replaces both, and shown_message compares that
 * time with the caller's, so an expired text stays in the buffer unseen.
 */
#include "walk/message_line.h"

#include <cstdio>
#include <cstring>

#include "walk/clock.h"

static char message[64];
static double message_until = -1;

void say(const char *text)
{
    snprintf(message, sizeof message, "%s", text);
    message_until = clock_ms() + message_ms;
}

void clear_message()
{
    message_until = -1;
}

const char *shown_message(double now_ms)
{
    return now_ms < message_until ? message : "";
}

int split_message(const char *text, char first[message_line_chars + 1], char second[message_line_chars + 1])
{
    const size_t length = std::strlen(text);
    if (length <= static_cast<size_t>(message_line_chars)) {
        snprintf(first, message_line_chars + 1, "%s", text);
        second[0] = '\0';
        return 1;
    }
    size_t cut = message_line_chars;
    // text[cut] is the first character past the line, so with a space at 39 the search stops at
    // once and all 39 characters before it fit.
    while (cut > 0 && text[cut] != ' ')
        --cut;
    if (cut == 0)
        cut = message_line_chars;  // one word longer than a line
    snprintf(first, message_line_chars + 1, "%.*s", static_cast<int>(cut), text);
    const char *rest = text + cut;
    while (*rest == ' ')
        ++rest;
    snprintf(second, message_line_chars + 1, "%s", rest);
    return 2;
}
