#pragma once
// The blocking HTTP GET that the online score exchange makes. One client object
// serves the requests of one submission: cookies set by a reply go with the
// next request of the same object, and with those of later clients where they
// share a cookie store (the game's do, for the run).

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Any failure of a request: no connection, a time-out, a broken reply, a status
// outside 200-299, a redirection, a body that is too long.
class HttpError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class IHttpClient {
  public:
    virtual ~IHttpClient() = default;
    // Returns the reply body byte for byte; throws HttpError on any failure.
    virtual std::string Get(const std::string& url) = 0;
};

// Answers from a script instead of the network, for tests.
class FakeHttpClient : public IHttpClient {
  public:
    // One entry per request, in order: the body, or nothing for a failure.
    // Requests past the script fail.
    std::deque<std::optional<std::string>> Replies;
    std::vector<std::string> Requests;

    std::string Get(const std::string& url) override {
        Requests.push_back(url);
        if (Replies.empty()) throw HttpError("no reply scripted");
        std::optional<std::string> reply = std::move(Replies.front());
        Replies.pop_front();
        if (!reply) throw HttpError("scripted failure");
        return *reply;
    }
};
