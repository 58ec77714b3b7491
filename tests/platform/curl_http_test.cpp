#include "platform/backend/curl_http.h"
#include "scores/codec.h"
#include "scores/online.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The stand-in score server (tests/data/score_server.py), started on a free
// port of 127.0.0.1 for one test and stopped after it.
class StandInServer {
  public:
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

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

const std::string UserAgent = "User-Agent: Mozilla/3.0 (compatible; Indy Library)\n";
const std::string Headers = "Content-Type: text/html\nAccept: text/html, */*\n";

} // namespace

TEST(CurlHttpClient, SendsTheRequestAsGivenAndTheFirstReplysCookieWithTheNext) {
    StandInServer server;
    server.SetMode("ok");
    // A proxy in the environment is not used.
    setenv("http_proxy", "http://127.0.0.1:9", 1);
    const auto http = MakeCurlHttpClient();
    EXPECT_EQ(http->Get(server.Address("/cgi/version.pl?version&prg=Halvorne")), "OK");
    EXPECT_EQ(http->Get(server.Address("/second?hs&x")), "OK");
    EXPECT_EQ(MakeCurlHttpClient()->Get(server.Address("/third")), "OK");
    unsetenv("http_proxy");

    const std::string hostLine = server.HostAndPort();
    EXPECT_EQ(server.Requests(),
              (std::vector<std::string>{
                  "GET /cgi/version.pl?version&prg=Halvorne HTTP/1.1\nHost: " + hostLine + "\n" +
                      UserAgent + Headers,
                  "GET /second?hs&x HTTP/1.1\nHost: " + hostLine + "\n" + UserAgent +
                      "Cookie: session=abc123\n" + Headers,
                  "GET /third HTTP/1.1\nHost: " + hostLine + "\n" + UserAgent + Headers,
              }));
}

TEST(CurlHttpClient, ClientsOfOneCookieJarShareTheirCookies) {
    StandInServer server;
    server.SetMode("ok");
    const std::shared_ptr<CurlCookieJar> jar = MakeCurlCookieJar();
    EXPECT_EQ(MakeCurlHttpClient({.Cookies = jar})->Get(server.Address("/first")), "OK");
    EXPECT_EQ(MakeCurlHttpClient({.Cookies = jar})->Get(server.Address("/second")), "OK");
    EXPECT_EQ(MakeCurlHttpClient()->Get(server.Address("/third")), "OK");

    const std::string host = "Host: " + server.HostAndPort() + "\n";
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{
                                     "GET /first HTTP/1.1\n" + host + UserAgent + Headers,
                                     "GET /second HTTP/1.1\n" + host + UserAgent +
                                         "Cookie: session=abc123\n" + Headers,
                                     "GET /third HTTP/1.1\n" + host + UserAgent + Headers,
                                 }));
}

TEST(CurlHttpClient, TakesOnlyAWholeSuccessfulReplyOfAtMost64KiB) {
    StandInServer server;
    struct Case {
        const char* mode;
        std::optional<std::size_t> bodySize; // nothing: the request fails
    };
    const Case cases[] = {
        {"empty", 0},
        {"largest", MaxHttpReplyBytes},
        {"huge", std::nullopt},
        {"unsized", std::nullopt},
        {"status500", std::nullopt},
        {"redirect", std::nullopt},
    };
    for (const Case& c : cases) {
        server.SetMode(c.mode);
        const auto http = MakeCurlHttpClient();
        if (c.bodySize) {
            EXPECT_EQ(http->Get(server.Address("/x")).size(), *c.bodySize) << c.mode;
        } else {
            EXPECT_THROW(http->Get(server.Address("/x")), HttpError) << c.mode;
        }
    }
    EXPECT_THROW(MakeCurlHttpClient()->Get("https://127.0.0.1/"), HttpError) << "plain HTTP only";
}

TEST(CurlHttpClient, GivesUpWithinItsTimeOutOnAServerThatNeverAnswersOrDrips) {
    StandInServer server;
    for (const char* mode : {"silent", "drip"}) {
        server.SetMode(mode);
        const auto http = MakeCurlHttpClient({.RequestTimeoutMs = 1000});
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(http->Get(server.Address("/x")), HttpError) << mode;
        // The server would hold the request for far longer; only the time-out ends it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << mode;
    }
    EXPECT_THROW(
        MakeCurlHttpClient()->Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"),
        HttpError);
}

TEST(CurlHttpClient, FailsAtOnceForAHostUnderInvalidUnlessItsConnectionIsRedirected) {
    const auto refusal = [](const CurlHttpOptions& options, const std::string& url) {
        try {
            MakeCurlHttpClient(options)->Get(url);
        } catch (const HttpError& e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };
    const std::string neverResolves = "the host name can never resolve";
    for (const char* url : {"http://scores.halvorne.invalid/cgi/version.pl?version",
                            "http://INVALID/", "http://a.Invalid./x", "http://x.invalid:8080/y"})
        EXPECT_EQ(refusal({}, url), neverResolves) << url;
    EXPECT_EQ(refusal({.ConnectTo = "elsewhere.example::127.0.0.1:1"}, "http://x.invalid/"),
              neverResolves)
        << "a redirection of another host leaves this one to a name server";
    EXPECT_NE(refusal({}, "http://invalid.localhost:" + std::to_string(ClosedPort()) + "/"),
              neverResolves)
        << "only the last label counts";

    StandInServer server;
    server.SetMode("ok");
    EXPECT_EQ(MakeCurlHttpClient({.ConnectTo = "X.Invalid::" + server.HostAndPort()})
                  ->Get("http://x.invalid/"),
              "OK");
}

TEST(ScoreExchange, SendsTheEncodedResultWithTheVersionReplysCookie) {
    StandInServer server;
    for (const auto& [mode, echo] :
         {std::pair{"ok", ""}, std::pair{"fields", "T"}, std::pair{"four", ""}}) {
        server.SetMode(mode);
        RecordingMessageBox messages;
        SubmitScoreOnline(*MakeCurlHttpClient(server.Redirected()), messages, "BOB", 1200, "UK");
        EXPECT_TRUE(messages.Informations.empty()) << mode;

        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u) << mode;
        const std::string host = std::string("Host: ") + ScoreServerHost + "\n";
        EXPECT_EQ(requests[0], "GET /cgi/version.pl?version&prg=Halvorne HTTP/1.1\n" + host +
                                   UserAgent + Headers);
        const std::string submit = "GET /cgi/version.pl?hs&prg=Halvorne&inf=";
        ASSERT_EQ(requests[1].substr(0, submit.size()), submit);
        const std::size_t codeEnd = requests[1].find(" HTTP/1.1\n");
        ASSERT_NE(codeEnd, std::string::npos);
        EXPECT_EQ(requests[1].substr(codeEnd),
                  " HTTP/1.1\n" + host + UserAgent + "Cookie: session=abc123\n" + Headers);
        std::string payload =
            DecodeText(requests[1].substr(submit.size(), codeEnd - submit.size()));
        payload.replace(payload.find("|key=") + 5, 1, "#");
        EXPECT_EQ(payload, std::string("type=0|name=BOB|score=1200|key=#|p=") + echo +
                               "|add=UK|z=" + (*echo ? "0000" : ""));
    }
}

TEST(ScoreExchange, ShowsTheOneMessageAndSendsNothingWhenTheVersionCheckFails) {
    StandInServer server;
    for (const char* mode :
         {"lower", "blank", "empty", "status500", "redirect", "huge", "silent", "drip"}) {
        server.SetMode(mode);
        RecordingMessageBox messages;
        SubmitScoreOnline(*MakeCurlHttpClient(server.Redirected(1000)), messages, "BOB", 1200,
                          "UK");
        EXPECT_EQ(messages.Informations, std::vector<std::string>{"Can't connect to server!"})
            << mode;
        EXPECT_EQ(server.Requests().size(), 1u) << mode << ": only the version check";
    }

    RecordingMessageBox messages;
    SubmitScoreOnline(
        *MakeCurlHttpClient({.ConnectTo = "::127.0.0.1:" + std::to_string(ClosedPort())}), messages,
        "BOB", 1200, "UK");
    EXPECT_EQ(messages.Informations, std::vector<std::string>{"Can't connect to server!"});
}

TEST(ScoreExchange, AnUnconfiguredBuildFailsItsVersionCheck) {
    const std::string host = ScoreServerHost;
    if (!host.ends_with(".invalid")) GTEST_SKIP() << "a score server is configured";
    RecordingMessageBox messages;
    SubmitScoreOnline(*MakeCurlHttpClient(), messages, "BOB", 1200, "UK");
    EXPECT_EQ(messages.Informations, std::vector<std::string>{"Can't connect to server!"});
}
