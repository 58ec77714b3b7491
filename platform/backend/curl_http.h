#pragma once
// The HTTP client on libcurl: plain HTTP, no proxy, no redirections, bounded
// in time and in the size of a reply. A host under the reserved .invalid domain
// fails at once, without a name query.

#include "platform/http_client.h"

#include <memory>
#include <string>

// Cookies kept in memory, shared by every client made with the same jar, so
// that they last as long as the jar and not only one client's life.
class CurlCookieJar;
std::shared_ptr<CurlCookieJar> MakeCurlCookieJar();

struct CurlHttpOptions {
    long ConnectTimeoutMs = 5000;
    long RequestTimeoutMs = 10000; // the whole request, connection included
    // Connects to another host and port than the address names, in libcurl's
    // CONNECT_TO form ("::127.0.0.1:8080" for every address); the request itself
    // is unchanged. Tests reach a stand-in server with it; empty for the game.
    std::string ConnectTo{};
    // Where the client keeps its cookies; none: its own, for its life only.
    std::shared_ptr<CurlCookieJar> Cookies{};
};

// The largest reply body taken; a longer one is a failure.
inline constexpr std::size_t MaxHttpReplyBytes = 64 * 1024;

std::unique_ptr<IHttpClient> MakeCurlHttpClient(const CurlHttpOptions& options = {});
