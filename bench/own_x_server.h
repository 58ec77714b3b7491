#pragma once
// An X server of the benchmark's own, as the window tests get one, with a
// window manager on it if asked for; DISPLAY points at it while it runs.

#include "platform/backend/sdl_platform.h"
#include "tests/support/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

class OwnXvfb {
  public:
    OwnXvfb(int width, int height, const char* windowManager = nullptr) {
        const char* before = std::getenv("DISPLAY");
        if (before) Previous = before;
        int fds[2];
        if (pipe(fds) != 0) return;
        Server = fork();
        if (Server == 0) {
            close(fds[0]);
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (Server > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        Running = !windowManager || StartWindowManager(windowManager);
    }
    ~OwnXvfb() {
        for (pid_t p : {Manager, Server}) {
            if (p <= 0) continue;
            kill(p, SIGTERM);
            std::string failure;
            test_support::AwaitChild(p, p == Server ? "Xvfb" : "the window manager",
                                     std::chrono::milliseconds(5000), failure);
            if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
        }
        if (Previous.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", Previous.c_str(), 1);
    }
    OwnXvfb(const OwnXvfb&) = delete;
    OwnXvfb& operator=(const OwnXvfb&) = delete;

    pid_t ServerPid() const { return Server; }
    bool Running = false;

  private:
    // A shell command, started quietly; ready once the window manager has
    // claimed the screen and had a moment to finish its start.
    bool StartWindowManager(const char* command) {
        Manager = fork();
        if (Manager == 0) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            const std::string line = std::string("exec ") + command;
            execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!WindowManagerRunningForTest() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!WindowManagerRunningForTest()) return false;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return true;
    }

    pid_t Server = -1;
    pid_t Manager = -1;
    std::string Previous;
};
