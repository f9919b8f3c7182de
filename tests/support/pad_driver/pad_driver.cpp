// Virtual pads inside a program that tests start with this library
// preloaded (LD_PRELOAD): a thread of its own plugs them in, moves them and
// unplugs them (platform/test_pads.cpp) as the test says through two named
// pipes in UDA_TEST_PADS (commands, replies), one line each way:
//
//   plug                    -> the pad's number
//   buttons P BITS          -> ok   (XINPUT_GAMEPAD_* bits, in hex)
//   sticks P LX LY RX RY    -> ok
//   triggers P L R          -> ok
//   unplug P                -> ok
//   rumble P                -> LOW HIGH, the motors' last speeds
//
// The program itself is the same program; it reads the pads through XInput.
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "platform/testing.h"

namespace {

// A plain array: the constructor below may run before this file's
// objects are made.
char folder[4096];

std::string answer(const char *line)
{
    int pad = 0, a = 0, b = 0, c = 0, d = 0;
    unsigned bits = 0;
    if (strncmp(line, "plug", 4) == 0)
        return std::to_string(test_plug_in_pad());
    if (sscanf(line, "buttons %d %x", &pad, &bits) == 2) {
        test_pad_buttons(pad, static_cast<WORD>(bits));
        return "ok";
    }
    if (sscanf(line, "sticks %d %d %d %d %d", &pad, &a, &b, &c, &d) == 5) {
        test_pad_sticks(pad, static_cast<SHORT>(a), static_cast<SHORT>(b), static_cast<SHORT>(c),
                        static_cast<SHORT>(d));
        return "ok";
    }
    if (sscanf(line, "triggers %d %d %d", &pad, &a, &b) == 3) {
        test_pad_triggers(pad, static_cast<BYTE>(a), static_cast<BYTE>(b));
        return "ok";
    }
    if (sscanf(line, "unplug %d", &pad) == 1) {
        test_unplug_pad(pad);
        return "ok";
    }
    if (sscanf(line, "rumble %d", &pad) == 1) {
        WORD low = 0, high = 0;
        test_pad_rumble(pad, &low, &high);
        return std::to_string(low) + " " + std::to_string(high);
    }
    return "unknown";
}

void *serve(void *)
{
    // Opening the commands pipe waits for the test; the replies pipe is
    // opened once the first command is in.
    FILE *commands = fopen((std::string(folder) + "/commands").c_str(), "r");
    if (commands == nullptr)
        return nullptr;
    FILE *replies = nullptr;
    char line[256];
    while (fgets(line, sizeof line, commands) != nullptr) {
        if (replies == nullptr && (replies = fopen((std::string(folder) + "/replies").c_str(), "w")) == nullptr)
            break;
        fprintf(replies, "%s\n", answer(line).c_str());
        fflush(replies);
    }
    fclose(commands);
    if (replies != nullptr)
        fclose(replies);
    return nullptr;
}

__attribute__((constructor)) void start()
{
    const char *dir = getenv("UDA_TEST_PADS");
    if (dir == nullptr || *dir == 0)
        return;
    snprintf(folder, sizeof folder, "%s", dir);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, serve, nullptr) == 0)
        pthread_detach(thread);
}

}  // namespace
