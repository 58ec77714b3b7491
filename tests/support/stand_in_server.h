#pragma once
// The stand-in score server (tests/data/score_server.py), started on 127.0.0.1
// for one test and stopped after it.

#include "platform/backend/curl_http.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace test_support {

class StandInServer {
  public:
    // On a port the system chooses, so that any number of suites can run at once.
    StandInServer() {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string script = HALVORNE_SOURCE_DIR "/tests/data/score_server.py";
        char* argv[] = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()), nullptr};
        const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) throw std::runtime_error("cannot start python3");
        // The server prints "PORT <n>" once it listens.
        const std::string line = ReadLineWithin(out[0], std::chrono::seconds(10));
        close(out[0]);
        if (std::sscanf(line.c_str(), "PORT %d", &port_) != 1) {
            const std::string stopped = Stop();
            throw std::runtime_error("the stand-in server did not say its port within 10 s" +
                                     (stopped.empty() ? "" : "; " + stopped));
        }
    }
    ~StandInServer() {
        const std::string stopped = Stop();
        if (!stopped.empty()) ADD_FAILURE() << stopped;
    }
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    int Port() const { return port_; }

    std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string Address(const std::string& path) const { return "http://" + HostAndPort() + path; }
    // Sends every address to this server, whatever host it names.
    CurlHttpOptions Redirected(long requestTimeoutMs = 10000) const {
        return {.RequestTimeoutMs = requestTimeoutMs,
                .ConnectTo = "::127.0.0.1:" + std::to_string(port_)};
    }

    // How the following requests are answered; forgets the requests so far.
    void SetMode(const std::string& mode) const {
        ASSERT_EQ(MakeCurlHttpClient()->Get(Address("/control/mode?" + mode)), "set");
    }
    // Each request as its request line and headers, one "name: value" a line.
    std::vector<std::string> Requests() const {
        const std::string all = MakeCurlHttpClient()->Get(Address("/control/requests"));
        std::vector<std::string> requests;
        for (std::size_t at = 0; at < all.size();) {
            std::size_t end = all.find("\n\n", at);
            if (end == std::string::npos) end = all.size() - 1;
            requests.push_back(all.substr(at, end + 1 - at));
            at = end + 2;
        }
        return requests;
    }

  private:
    // Empty when the server ended on SIGTERM, else what happened.
    std::string Stop() {
        if (pid_ <= 0) return {};
        const std::string ended = EndChild(pid_, "the stand-in score server");
        pid_ = 0;
        return ended;
    }

    pid_t pid_ = 0;
    int port_ = 0;
};

} // namespace test_support
