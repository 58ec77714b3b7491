#include "scores/codec.h"
#include "scores/online.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::string Host = ScoreServerHost;

// The payload of a submission address, with the key letter shown as '#'.
std::string SentPayload(const std::string& url) {
    const std::string prefix = ScoreSubmitUrl;
    EXPECT_EQ(url.substr(0, prefix.size()), prefix);
    const std::string code = url.substr(prefix.size());
    EXPECT_EQ(code.find_first_not_of(CodecAlphabet), std::string::npos) << "no escaping needed";
    std::string payload = DecodeText(code);
    EXPECT_EQ(EncodeText(payload), code) << "the payload decodes exactly";
    const std::size_t key = payload.find("|key=");
    if (key != std::string::npos && key + 5 < payload.size()) {
        EXPECT_TRUE(payload[key + 5] >= 'A' && payload[key + 5] <= 'Z');
        payload[key + 5] = '#';
    }
    return payload;
}

} // namespace

TEST(OnlineAddresses, AllLiveOnTheScoreServerHost) {
    EXPECT_EQ(VersionCheckUrl, "http://" + Host + "/cgi/version.pl?version&prg=Halvorne");
    EXPECT_EQ(ScoreSubmitUrl, "http://" + Host + "/cgi/version.pl?hs&prg=Halvorne&inf=");
    EXPECT_EQ(OnlineTableUrl, "http://" + Host + "/cgi/version.pl?prg=Halvorne&show&type=0");
    EXPECT_EQ(HomePageUrl, "http://" + Host + "/");
}

TEST(SubmitScoreOnline, SendsTheResultAfterAnOkVersionReply) {
    struct Case {
        std::string reply;
        std::string name;
        std::int32_t score;
        std::string country;
        std::string payload;
        std::size_t symbols;
    };
    const Case cases[] = {
        {"OK", "BOB", 1200, "UK", "type=0|name=BOB|score=1200|key=#|p=|add=UK|z=", 72},
        {"OK", "BOB", 1200, "USA", "type=0|name=BOB|score=1200|key=#|p=|add=USA|z=0000", 80},
        {"OK|a|b|c|T|x", "BOB", 1200, "UK", "type=0|name=BOB|score=1200|key=#|p=T|add=UK|z=0000",
         80},
        {"OK|a|b|c|T|", "AL", 7, "", "type=0|name=AL|score=7|key=#|p=T|add=|z=", 64},
        {"OK|a|b|c|d", "BOB", 1200, "UK", "type=0|name=BOB|score=1200|key=#|p=|add=UK|z=", 72},
        {"OKAY||||\x01\x02|", "A|B=C", -5, "=|",
         "type=0|name=A|B=C|score=-5|key=#|p=\x01\x02|add==||z=000", 80},
    };
    for (const Case& c : cases) {
        FakeHttpClient http;
        RecordingMessageBox messages;
        http.Replies = {c.reply, "whatever"};
        SubmitScoreOnline(http, messages, c.name, c.score, c.country);
        ASSERT_EQ(http.Requests.size(), 2u) << c.reply;
        EXPECT_EQ(http.Requests[0], VersionCheckUrl);
        EXPECT_EQ(SentPayload(http.Requests[1]), c.payload) << c.reply;
        EXPECT_EQ(http.Requests[1].size() - std::string(ScoreSubmitUrl).size(), c.symbols);
        EXPECT_TRUE(messages.Informations.empty()) << c.reply;
    }
}

// The request as the server reads it, spelt out in the alphabet's symbols. Each
// five bytes of the payload give eight symbols; those of "=H|p=" depend on the
// key letter the build was given.
TEST(SubmitScoreOnline, SendsBobsScoreAsTheseSymbols) {
    FakeHttpClient http;
    RecordingMessageBox messages;
    http.Replies = {"OK", ""};
    SubmitScoreOnline(http, messages, "BOB", 1200, "UK");
    ASSERT_EQ(http.Requests.size(), 2u);
    const std::string& request = http.Requests[1];
    const std::string prefix = ScoreSubmitUrl;
    ASSERT_EQ(request.size(), prefix.size() + 72);
    EXPECT_EQ(request.substr(0, prefix.size() + 48),
              prefix + "HS9FEMQWPA5P9UBJK050DG83RSMYPTTNK05G3KSXPA5PYMBM");
    const std::string keyGroup = DecodeText(request.substr(prefix.size() + 48, 8));
    EXPECT_TRUE(keyGroup.size() == 5 && keyGroup[0] == '=' && keyGroup.substr(2) == "|p=")
        << keyGroup;
    EXPECT_EQ(request.substr(prefix.size() + 56), "RSXYCMAW47VFU5SW");
}

TEST(SubmitScoreOnline, AFailedVersionCheckShowsTheOneMessageAndSendsNothing) {
    const std::optional<std::string> replies[] = {std::nullopt,   "",    "O", "ok", " OK",
                                                  "Ok|a|b|c|T|x", "\0OK"};
    for (const auto& reply : replies) {
        FakeHttpClient http;
        RecordingMessageBox messages;
        http.Replies = {reply, "OK"};
        SubmitScoreOnline(http, messages, "BOB", 1200, "UK");
        EXPECT_EQ(http.Requests, std::vector<std::string>{VersionCheckUrl})
            << reply.value_or("(failed)");
        EXPECT_EQ(messages.Informations, std::vector<std::string>{"Can't connect to server!"});
        EXPECT_TRUE(messages.Errors.empty());
    }
}

TEST(SubmitScoreOnline, AFailedSubmissionIsDroppedSilently) {
    FakeHttpClient http;
    RecordingMessageBox messages;
    http.Replies = {"OK", std::nullopt};
    EXPECT_NO_THROW(SubmitScoreOnline(http, messages, "BOB", 1200, "UK"));
    EXPECT_EQ(http.Requests.size(), 2u);
    EXPECT_TRUE(messages.Informations.empty());
    EXPECT_TRUE(messages.Errors.empty());
}
