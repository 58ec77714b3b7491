#pragma once
// The stand-in score server (tests/data/score_server.py), started on 127.0.0.1
// for one test and stopped after it.

#include "platform/backend/curl_http.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <poll.h>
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
    // On a free port, or on the one given.
    explicit StandInServer(int port = 0) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string script = HALVORNE_SOURCE_DIR "/tests/data/score_server.py";
        const std::string portText = std::to_string(port);
        char* argv[] = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                        const_cast<char*>(portText.c_str()), nullptr};
        const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) throw std::runtime_error("cannot start python3");
        // The server prints "PORT <n>" once it listens.
        std::string line;
        pollfd ready{out[0], POLLIN, 0};
        char c;
        while (poll(&ready, 1, 10000) == 1 && read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        if (std::sscanf(line.c_str(), "PORT %d", &port_) != 1) {
            Stop();
            throw std::runtime_error("the stand-in server did not start");
        }
    }
    ~StandInServer() { Stop(); }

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
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    pid_t pid_ = 0;
    int port_ = 0;
};

} // namespace test_support
