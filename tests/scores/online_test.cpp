#include "scores/codec.h"
#include "scores/online.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::string Host = ScoreServerHost;

// The position of the key letter in a payload; in the payloads below it is
// written as '#'.
std::size_t KeyAt(const std::string& payload) {
    return payload.find("|key=#") + 5;
}

// A code with the eight symbols that hold the key letter's five bytes masked.
std::string MaskedKeyGroup(std::string code, std::size_t keyAt) {
    if (keyAt / 5 * 8 + 8 <= code.size()) code.replace(keyAt / 5 * 8, 8, 8, '#');
    return code;
}

// The submission as sent, against its code worked out by hand for the key
// letter H; for another letter the key's eight symbols are left out.
void ExpectSubmission(const std::string& url, const std::string& payload, const std::string& code) {
    const std::string prefix = ScoreSubmitUrl;
    ASSERT_EQ(url.substr(0, prefix.size()), prefix);
    const std::string sent = url.substr(prefix.size());
    if (std::string(HALVORNE_SCORE_KEY) == "H")
        EXPECT_EQ(sent, code) << payload;
    else
        EXPECT_EQ(MaskedKeyGroup(sent, KeyAt(payload)), MaskedKeyGroup(code, KeyAt(payload)))
            << payload;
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
        std::string payload; // what the code holds, the key letter as '#'
        std::string code;
    };
    const Case cases[] = {
        {"OK", "BOB", 1200, "UK", "type=0|name=BOB|score=1200|key=#|p=|add=UK|z=",
         "HS9FEMQWPA5P9UBJK050DG83RSMYPTTNK05G3KSXPA5PYMBM67D6U9AWRSXYCMAW47VFU5SW"},
        {"OK", "BOB", 1200, "USA", "type=0|name=BOB|score=1200|key=#|p=|add=USA|z=0000",
         "HS9FEMQWPA5P9UBJK050DG83RSMYPTTNK05G3KSXPA5PYMBM67D6U9AWRSXYCMAW47Q03Z2860U2EKAX"},
        {"OK|a|b|c|T|x", "BOB", 1200, "UK", "type=0|name=BOB|score=1200|key=#|p=T|add=UK|z=0000",
         "HS9FEMQWPA5P9UBJK050DG83RSMYPTTNK05G3KSXPA5PYMBM67D6U9AW4S5P3M2D6740YZ2860U2EKAX"},
        {"OK|a|b|c|T|", "AL", 7, "", "type=0|name=AL|score=7|key=#|p=T|add=|z=",
         "HS9FEMQWPA5P9UBJK0503G29HJSY59GV60TFU8TVRD50XZ2X6746UUBDKX5FU5SW"},
        {"OK|a|b|c|d", "BOB", 1200, "UK", "type=0|name=BOB|score=1200|key=#|p=|add=UK|z=",
         "HS9FEMQWPA5P9UBJK050DG83RSMYPTTNK05G3KSXPA5PYMBM67D6U9AWRSXYCMAW47VFU5SW"},
        {"OKAY||||\x01\x02|", "A|B=C", -5, "=|",
         "type=0|name=A|B=C|score=-5|key=#|p=\x01\x02|add==||z=000",
         "HS9FEMQWPA5P9UBJK0503Z3367AFU9T2JWMP4RQJP75PYMBM67D6U9AWEDA6UUBDKX5G8Z29RC5GEKAX"},
    };
    for (const Case& c : cases) {
        FakeHttpClient http;
        RecordingMessageBox messages;
        http.Replies = {c.reply, "whatever"};
        SubmitScoreOnline(http, messages, c.name, c.score, c.country);
        ASSERT_EQ(http.Requests.size(), 2u) << c.reply;
        EXPECT_EQ(http.Requests[0], VersionCheckUrl);
        ExpectSubmission(http.Requests[1], c.payload, c.code);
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
