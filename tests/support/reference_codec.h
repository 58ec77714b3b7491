#pragma once
// A second, deliberately naive text codec on bit strings of '0' and '1',
// written straight from the rules and with the alphabet spelt out here, to
// work out what the game's codec must give where a test cannot write every
// code by hand (a score that a played game decides).

#include <algorithm>
#include <string>
#include <vector>

namespace test_support {

// The 32 symbols in the order the score server decodes with: value v is the
// symbol at index v.
inline constexpr char ReferenceAlphabet[] = "EA32DVP6CQ4BKJHRXSNG07YFUM8T9W5Z";

namespace reference_codec {

inline std::string Bits(int value, int width) {
    std::string bits;
    for (int i = width - 1; i >= 0; --i)
        bits.push_back((value >> i) & 1 ? '1' : '0');
    return bits;
}

// Fills the bit string with zeros in front to a multiple of width and cuts it.
inline std::vector<int> Cut(std::string bits, int width) {
    while (bits.size() % width != 0)
        bits.insert(bits.begin(), '0');
    std::vector<int> values;
    for (std::size_t i = 0; i < bits.size(); i += width)
        values.push_back(std::stoi(bits.substr(i, width), nullptr, 2));
    return values;
}

} // namespace reference_codec

inline std::string ReferenceEncode(const std::string& text) {
    using namespace reference_codec;
    std::string bits;
    for (unsigned char b : text)
        bits += Bits(b, 8);
    std::string code;
    for (int v : Cut(bits, 5))
        code.push_back(ReferenceAlphabet[v]);
    return code;
}

inline std::string ReferenceDecode(const std::string& code) {
    using namespace reference_codec;
    const char* const end = ReferenceAlphabet + 32;
    std::string bits;
    for (char c : code)
        if (const char* at = std::find(ReferenceAlphabet, end, c); at != end)
            bits += Bits(static_cast<int>(at - ReferenceAlphabet), 5);
    std::string text;
    for (int v : Cut(bits, 8))
        text.push_back(static_cast<char>(v));
    return text;
}

} // namespace test_support
