// Virtual X servers for tests that need a screen of their own; see x_server.h.
#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Waits for a child with a deadline, then kills it.
static int wait_child(pid_t pid, int timeout_ms)
{
    int status = 0;
    for (int waited = 0; waited < timeout_ms; waited += 10) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Its standard streams to /dev/null; the other descriptors stay open.
static pid_t spawn(const std::vector<std::string> &command, const char *display)
{
    std::vector<std::string> words = command;
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (null > 2)
        close(null);
    if (display)
        setenv("DISPLAY", display, 1);
    execvp(argv[0], argv.data());
    _exit(127);
}

bool x_server_start(x_server &server, int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    // -displayfd: the server takes the first free display and writes its
    // number there once it accepts connections. -noreset: it would reset,
    // refusing connections, each time its last client leaves.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server.pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                        "-noreset"},
                       nullptr);
    close(fds[1]);
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (server.pid < 0 || number.empty()) {
        x_server_stop(server);
        return false;
    }
    server.name = ":" + number;
    return true;
}

void x_server_stop(x_server &server)
{
    if (server.pid > 0) {
        kill(server.pid, SIGTERM);
        wait_child(server.pid, 5000);
    }
    server.pid = -1;
}

bool x_server_run(const x_server &server, const std::vector<std::string> &command)
{
    const pid_t pid = spawn(command, server.name.c_str());
    if (pid < 0)
        return false;
    const int status = wait_child(pid, 10000);
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
