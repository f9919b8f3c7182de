#include "walk/message_line.h"

#include <cstdio>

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
