#include "scores/online.h"

#include "scores/codec.h"

#include <string_view>

#define HALVORNE_SCORE_PATH "/cgi/version.pl?"

const char ScoreServerHost[] = HALVORNE_SCORE_SERVER_HOST;
const char VersionCheckUrl[] =
    "http://" HALVORNE_SCORE_SERVER_HOST HALVORNE_SCORE_PATH "version&prg=Halvorne";
const char ScoreSubmitUrl[] =
    "http://" HALVORNE_SCORE_SERVER_HOST HALVORNE_SCORE_PATH "hs&prg=Halvorne&inf=";
const char OnlineTableUrl[] =
    "http://" HALVORNE_SCORE_SERVER_HOST HALVORNE_SCORE_PATH "prg=Halvorne&show&type=0";
const char HomePageUrl[] = "http://" HALVORNE_SCORE_SERVER_HOST "/";

namespace {

// The letter the server expects from this program; it never leaves this file
// but inside the encoded submission.
constexpr char ScoreKey[] = HALVORNE_SCORE_KEY;
static_assert(sizeof(ScoreKey) == 2 && ScoreKey[0] >= 'A' && ScoreKey[0] <= 'Z',
              "the score key is one upper-case letter");

// The fifth of the '|'-separated fields of the version reply, empty when the
// reply holds fewer than five '|'.
std::string EchoField(std::string_view reply) {
    for (int field = 1; field < 5; ++field) {
        const std::size_t bar = reply.find('|');
        if (bar == std::string_view::npos) return {};
        reply.remove_prefix(bar + 1);
    }
    const std::size_t bar = reply.find('|');
    return bar == std::string_view::npos ? std::string() : std::string(reply.substr(0, bar));
}

std::string ScorePayload(const std::string& playerName, std::int32_t score,
                         const std::string& country, const std::string& echo) {
    std::string payload = "type=0|name=" + playerName + "|score=" + std::to_string(score) +
                          "|key=" + ScoreKey + "|p=" + echo + "|add=" + country + "|z=";
    // Filled with zeros to a multiple of 5 so that it decodes exactly.
    while (payload.size() % 5 != 0)
        payload.push_back('0');
    return payload;
}

} // namespace

void SubmitScoreOnline(IHttpClient& http, IMessageBox& messages, const std::string& playerName,
                       std::int32_t score, const std::string& country) {
    // Request failures are part of the exchange and are dropped here: a failed
    // version check shows the one message, a failed submission nothing.
    std::string versionReply;
    try {
        versionReply = http.Get(VersionCheckUrl);
    } catch (const HttpError&) {
        versionReply.clear();
    }
    if (!versionReply.starts_with("OK")) {
        messages.ShowInformation("Can't connect to server!");
        return;
    }
    const std::string payload = ScorePayload(playerName, score, country, EchoField(versionReply));
    try {
        http.Get(ScoreSubmitUrl + EncodeText(payload));
    } catch (const HttpError&) {
    }
}
