#include "scores/codec.h"
#include "tests/support/reference_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace std::string_literals;

using test_support::ReferenceDecode;
using test_support::ReferenceEncode;

TEST(CodecAlphabet, Holds23DistinctLettersAnd9DigitsUnsorted) {
    const std::string alphabet = CodecAlphabet;
    ASSERT_EQ(alphabet.size(), 32u);
    EXPECT_EQ(std::set<char>(alphabet.begin(), alphabet.end()).size(), 32u);
    EXPECT_EQ(std::count_if(alphabet.begin(), alphabet.end(),
                            [](char c) { return c >= 'A' && c <= 'Z'; }),
              23);
    EXPECT_EQ(std::count_if(alphabet.begin(), alphabet.end(),
                            [](char c) { return c >= '0' && c <= '9'; }),
              9);
    EXPECT_FALSE(std::is_sorted(alphabet.begin(), alphabet.end()));
}

// The codes are written out by hand from the alphabet, so that a changed
// symbol shows; their lengths are the rule's: ceil(8n / 5) symbols for n bytes.
TEST(TextCodec, GivesTheseCodesAndAByteZeroInFrontUnlessTheLengthIsAMultipleOfFive) {
    struct Case {
        std::string text;
        std::string code;
        std::string decoded;
    };
    const Case cases[] = {
        {"", "", ""},
        {"A", "3A", "\0A"s},
        {"AB", "EX43", "\0AB"s},
        {"abc", "P3UG2", "\0abc"s}, // the values 6, 2, 24, 19 and 3
        {"true", "A86DWBV", "\0true"s},
        {"false", "KMXYU9TV", "false"},
        {"ANONYMOUS%", "CV6D5GNMQ76740MV", "ANONYMOUS%"},
        {"a\0b\0c"s, "KDEPDE22", "a\0b\0c"s},
        {"\0\0\0\0\0"s, "EEEEEEEE", "\0\0\0\0\0"s},
        {"\xff\x80\x01\xfe\x7f", "Z5EE2ZGZ", "\xff\x80\x01\xfe\x7f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeText(c.text), c.code) << c.text;
        EXPECT_EQ(DecodeText(c.code), c.decoded) << c.text;
    }
}

TEST(TextCodec, DecodingSkipsEveryCharacterOutsideTheAlphabet) {
    const std::string code = "KMXYU9TV"; // "false"
    std::string noisy;
    for (char c : code) {
        noisy.push_back(c);
        noisy += " i\r\n\x80\0"s;
    }
    // The letters and digit left out of the alphabet are foreign too.
    for (char c = '0'; c <= 'Z'; ++c)
        if (std::isalnum(static_cast<unsigned char>(c)) &&
            !std::strchr(test_support::ReferenceAlphabet, c))
            noisy.insert(noisy.begin() + 3, c);
    EXPECT_EQ(DecodeText(noisy), "false");
    EXPECT_EQ(DecodeText(""), "");
    EXPECT_EQ(DecodeText("abc xyz-+*\t"), "");
}

TEST(TextCodec, AgreesWithTheBitStringRulesAndRoundTripsMultiplesOfFive) {
    std::mt19937 random(91);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 60);
    for (int round = 0; round < 500; ++round) {
        std::string text(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : text)
            c = static_cast<char>(byte(random));
        const std::string code = EncodeText(text);
        ASSERT_EQ(code, ReferenceEncode(text));
        ASSERT_EQ(DecodeText(code), ReferenceDecode(code));
        std::string fiveFold = text.substr(0, text.size() - text.size() % 5);
        ASSERT_EQ(DecodeText(EncodeText(fiveFold)), fiveFold);
        // Arbitrary code texts, foreign characters included, decode by the same rules.
        ASSERT_EQ(DecodeText(text), ReferenceDecode(text));
    }
}
