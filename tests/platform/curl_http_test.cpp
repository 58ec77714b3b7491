#include "platform/backend/curl_http.h"
#include "scores/codec.h"
#include "scores/online.h"
#include "tests/support/stand_in_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <link.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using test_support::StandInServer;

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

// What a request's failure says, or "no failure".
std::string Refusal(const CurlHttpOptions& options, const std::string& url) {
    try {
        MakeCurlHttpClient(options)->Get(url);
    } catch (const HttpError& e) {
        return e.what();
    }
    return "no failure";
}

// The libraries the loader maps when this program starts, as ldd lists them.
std::string LibrariesAtStart() {
    char self[PATH_MAX] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return {};
    FILE* listing = popen(("LD_TRACE_LOADED_OBJECTS=1 '" + std::string(self) + "'").c_str(), "r");
    if (!listing) return {};
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, listing)) > 0;)
        text.append(buffer, n);
    pclose(listing);
    return text;
}

bool Mapped(const std::string& library) {
    auto found = [](dl_phdr_info* info, std::size_t, void* name) {
        return int(std::string(info->dlpi_name).find(*static_cast<std::string*>(name)) !=
                   std::string::npos);
    };
    std::string name = library;
    return dl_iterate_phdr(found, &name) != 0;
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

// The game starts without libcurl and the libraries behind it; the first
// client brings them in.
TEST(CurlHttpClient, LibcurlIsLoadedByTheFirstClientNotAtStart) {
    const std::string atStart = LibrariesAtStart();
    ASSERT_NE(atStart.find("libSDL2-2.0.so.0"), std::string::npos) << atStart;
    EXPECT_EQ(atStart.find("libcurl"), std::string::npos) << atStart;
    EXPECT_EQ(atStart.find("libssl"), std::string::npos) << atStart;
    MakeCurlHttpClient();
    EXPECT_TRUE(Mapped("libcurl.so.4"));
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
        // The server would hold the request for far longer; only the time-out
        // ends it, and libcurl names it so.
        EXPECT_EQ(Refusal({.RequestTimeoutMs = 1000}, server.Address("/x")), "Timeout was reached")
            << mode;
    }
    EXPECT_THROW(
        MakeCurlHttpClient()->Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"),
        HttpError);
}

TEST(CurlHttpClient, FailsAtOnceForAHostUnderInvalidUnlessItsConnectionIsRedirected) {
    const std::string neverResolves = "the host name can never resolve";
    for (const char* url : {"http://scores.halvorne.invalid/cgi/version.pl?version",
                            "http://INVALID/", "http://a.Invalid./x", "http://x.invalid:8080/y"})
        EXPECT_EQ(Refusal({}, url), neverResolves) << url;
    EXPECT_EQ(Refusal({.ConnectTo = "elsewhere.example::127.0.0.1:1"}, "http://x.invalid/"),
              neverResolves)
        << "a redirection of another host leaves this one to a name server";
    EXPECT_NE(Refusal({}, "http://invalid.localhost:" + std::to_string(ClosedPort()) + "/"),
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
