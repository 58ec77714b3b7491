#pragma once
// Waits on the processes a test starts (X servers, window managers, the game,
// the stand-in server, shell commands), each with a limit: a child that does
// not end in time gets SIGKILL, and the caller gets a message saying so, so
// that a stuck child fails its test at once instead of holding the run until
// ctest gives up on it.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test_support {

using std::chrono::milliseconds;

// The child's wait status once it has ended, within the limit; nothing when
// it still runs then (or is no child of this process).
inline std::optional<int> WaitForExit(pid_t child, milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(child, &status, WNOHANG);
        if (got == child) return status;
        if (got < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(milliseconds(5));
    }
}

// Kills the child and waits for it; empty when it is gone within the limit,
// else what went wrong, naming the child as `what`.
inline std::string KillChild(pid_t child, const std::string& what,
                             milliseconds limit = milliseconds(5000)) {
    ::kill(child, SIGKILL);
    if (WaitForExit(child, limit)) return {};
    return what + " (pid " + std::to_string(child) + ") did not end even " +
           std::to_string(limit.count()) + " ms after SIGKILL";
}

// Waits up to the limit for the child to end: its wait status; a child still
// running then is killed, and `failure` says so, naming the child as `what`.
inline std::optional<int> AwaitChild(pid_t child, const std::string& what, milliseconds limit,
                                     std::string& failure) {
    if (std::optional<int> status = WaitForExit(child, limit)) return status;
    const std::string killed = KillChild(child, what);
    failure = what + " (pid " + std::to_string(child) + ") did not end within " +
              std::to_string(limit.count()) + " ms and was killed" +
              (killed.empty() ? "" : "; " + killed);
    return std::nullopt;
}

// Asks the child to end with SIGTERM and waits for it up to the limit; a child
// that has not ended by then is killed. Empty when it ended on SIGTERM, else
// what happened, naming the child as `what`.
inline std::string EndChild(pid_t child, const std::string& what,
                            milliseconds limit = milliseconds(5000)) {
    if (child <= 0) return {};
    ::kill(child, SIGTERM);
    if (WaitForExit(child, limit)) return {};
    const std::string killed = KillChild(child, what, limit);
    if (!killed.empty()) return killed;
    return what + " (pid " + std::to_string(child) + ") ignored SIGTERM for " +
           std::to_string(limit.count()) + " ms and was killed";
}

// The first line that comes through the file, without its line break; what
// has come when the limit is reached or the file ends first.
inline std::string ReadLineWithin(int fd, milliseconds limit) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (char c = 0;;) {
        const auto left =
            std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, int(left.count())) != 1 ||
            ::read(fd, &c, 1) != 1 || c == '\n')
            return line;
        line += c;
    }
}

// What a shell command printed and how it ended.
struct CommandResult {
    std::string Output;  // standard output, without its last line breaks
    int ExitCode = -1;   // the exit status, 128 + the signal that ended it; -1 when killed here
    std::string Failure; // empty, or why the command did not end within its limit
};

// Runs a shell command in a process group of its own, its standard output
// read through a pipe, for at most `limit`; then the whole group is killed.
inline CommandResult RunCommand(const std::string& command, milliseconds limit) {
    CommandResult result;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        result.Failure = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        result.Failure = std::string("fork: ") + std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    if (child == 0) {
        ::setpgid(0, 0);
        ::dup2(out[1], STDOUT_FILENO);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(child, child); // also here, so that the group exists before any kill
    ::close(out[1]);
    const auto end = std::chrono::steady_clock::now() + limit;
    bool open = true;
    while (open) {
        const auto left =
            std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{out[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) break;
        char buffer[4096];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0)
            open = false;
        else
            result.Output.append(buffer, std::size_t(got));
    }
    ::close(out[0]);
    const auto left =
        std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
    std::optional<int> status = WaitForExit(child, std::max(left, milliseconds(0)));
    if (!status) {
        ::kill(-child, SIGKILL);
        result.Failure = "'" + command + "' did not end within " + std::to_string(limit.count()) +
                         " ms and was killed";
        if (!WaitForExit(child, milliseconds(5000)))
            result.Failure += "; it did not end even after SIGKILL";
    } else {
        result.ExitCode = WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
    }
    while (!result.Output.empty() && (result.Output.back() == '\n' || result.Output.back() == '\r'))
        result.Output.pop_back();
    return result;
}

} // namespace test_support
