#pragma once
// The HTTP client on libcurl: plain HTTP, no proxy, no redirections, bounded
// in time and in the size of a reply. A host under the reserved .invalid domain
// fails at once, without a name query.

#include "platform/http_client.h"

#include <memory>
#include <string>

struct CurlHttpOptions {
    long ConnectTimeoutMs = 5000;
    long RequestTimeoutMs = 10000; // the whole request, connection included
    // Connects to another host and port than the address names, in libcurl's
    // CONNECT_TO form ("::127.0.0.1:8080" for every address); the request itself
    // is unchanged. Tests reach a stand-in server with it; empty for the game.
    std::string ConnectTo{};
};

// The largest reply body taken; a longer one is a failure.
inline constexpr std::size_t MaxHttpReplyBytes = 64 * 1024;

std::unique_ptr<IHttpClient> MakeCurlHttpClient(const CurlHttpOptions& options = {});
