#include "scores/codec.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr int SymbolBits = 5;
constexpr int ByteBits = 8;
constexpr std::int8_t NotASymbol = -1;

// The value of every character code, NotASymbol for those outside the alphabet.
constexpr std::array<std::int8_t, 256> BuildSymbolValues() {
    std::array<std::int8_t, 256> values{};
    values.fill(NotASymbol);
    for (int v = 0; v < 32; ++v)
        values[static_cast<unsigned char>(CodecAlphabet[v])] = static_cast<std::int8_t>(v);
    return values;
}

constexpr std::array<std::int8_t, 256> SymbolValues = BuildSymbolValues();

static_assert(sizeof(CodecAlphabet) == 33, "the alphabet holds 32 symbols");

// Cuts the input's values, inBits wide each, into outBits-wide values, most
// significant bit first, after the given number of zero bits in front.
// Characters whose value is negative are skipped.
template <typename ValueOf, typename Emit>
void Regroup(std::string_view input, ValueOf valueOf, int inBits, int outBits, int zerosInFront,
             Emit emit) {
    std::uint32_t pending = 0;
    int pendingBits = zerosInFront;
    for (char c : input) {
        const int value = valueOf(static_cast<unsigned char>(c));
        if (value < 0) continue;
        pending = (pending << inBits) | static_cast<std::uint32_t>(value);
        pendingBits += inBits;
        while (pendingBits >= outBits) {
            pendingBits -= outBits;
            emit((pending >> pendingBits) & ((1u << outBits) - 1u));
        }
        pending &= (1u << pendingBits) - 1u;
    }
}

} // namespace

std::string EncodeText(std::string_view text) {
    const std::size_t bits = text.size() * ByteBits;
    const std::size_t symbols = (bits + SymbolBits - 1) / SymbolBits;
    std::string code;
    code.reserve(symbols);
    Regroup(
        text, [](unsigned char byte) { return int(byte); }, ByteBits, SymbolBits,
        static_cast<int>(symbols * SymbolBits - bits),
        [&](std::uint32_t v) { code.push_back(CodecAlphabet[v]); });
    return code;
}

std::string DecodeText(std::string_view code) {
    const auto valueOf = [](unsigned char c) { return int(SymbolValues[c]); };
    const std::size_t bits =
        static_cast<std::size_t>(std::ranges::count_if(
            code, [&](char c) { return valueOf(static_cast<unsigned char>(c)) >= 0; })) *
        SymbolBits;
    const std::size_t bytes = (bits + ByteBits - 1) / ByteBits;
    std::string text;
    text.reserve(bytes);
    Regroup(code, valueOf, SymbolBits, ByteBits, static_cast<int>(bytes * ByteBits - bits),
            [&](std::uint32_t v) { text.push_back(static_cast<char>(v)); });
    return text;
}
