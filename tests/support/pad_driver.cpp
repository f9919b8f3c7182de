// The test's side of the pad driver: two named pipes in a fresh folder.
#include "support/pad_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

// Sends commands to a driver inside another program and collects its answers, one line each way,
// over two named pipes in a fresh folder. The pipes must be made first, and the program started
// with the environment built from that folder, before a command is sent. Both descriptors are
// opened by the first command and kept in the struct for later ones, until closing releases them
// and removes the folder.
bool open_pad_driver(pad_driver &driver)
{
    char pattern[] = "/tmp/uda_pads_XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return false;
    driver.folder = pattern;
    return mkfifo((driver.folder + "/commands").c_str(), 0600) == 0 &&
           mkfifo((driver.folder + "/replies").c_str(), 0600) == 0;
}

std::vector<std::string> pad_driver_environment(const pad_driver &driver)
{
    return {std::string("LD_PRELOAD=") + UDA_PAD_DRIVER_LIB, "UDA_TEST_PADS=" + driver.folder};
}

// Opens a pipe without waiting for ever for the other end.
static int open_within(const std::string &path, int flags, int timeout_ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // With O_NONBLOCK, opening a pipe for writing fails at once while nobody reads it, so the
        // loop retries until the program has opened its end or the time is up.
        const int fd = open(path.c_str(), flags | O_NONBLOCK);
        if (fd >= 0 || std::chrono::steady_clock::now() > end)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string pad_command(pad_driver &driver, const std::string &command)
{
    if (driver.commands < 0) {
        driver.commands = open_within(driver.folder + "/commands", O_WRONLY, 5000);
        if (driver.commands < 0)
            return "";
        // Only the open had to be non-blocking. With the flag cleared, a write to a full pipe
        // waits instead of failing.
        fcntl(driver.commands, F_SETFL, 0);
    }
    const std::string line = command + "\n";
    if (write(driver.commands, line.data(), line.size()) != (ssize_t)line.size())
        return "";
    if (driver.replies < 0) {
        // Read-only opens of a pipe do not wait for a writer.
        driver.replies = open((driver.folder + "/replies").c_str(), O_RDONLY | O_NONBLOCK);
        if (driver.replies < 0)
            return "";
    }
    std::string reply;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p = {driver.replies, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        char c;
        // Reading a single byte at a time stops exactly at the line break, so nothing after it is
        // taken from the pipe and lost.
        const ssize_t n = read(driver.replies, &c, 1);
        if (n == 1) {
            if (c == '\n')
                return reply;
            reply += c;
        } else if (n == 0) {
            // No writer yet: the driver opens its end after the first command.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return "";
}

void close_pad_driver(pad_driver &driver)
{
    if (driver.commands >= 0)
        close(driver.commands);
    if (driver.replies >= 0)
        close(driver.replies);
    driver.commands = driver.replies = -1;
    if (!driver.folder.empty())
        std::filesystem::remove_all(driver.folder);
}
