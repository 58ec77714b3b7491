// Arbitrary code texts: decoding never fails, gives ceil(5k / 8) bytes for k
// symbols, and what it gives encodes and decodes back by the codec's rules.
#include "scores/codec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string code(reinterpret_cast<const char*>(data), size);
    const std::string text = DecodeText(code);

    std::size_t symbols = 0;
    for (char c : code)
        if (c != '\0' && std::strchr(CodecAlphabet, c)) ++symbols;
    if (text.size() != (5 * symbols + 7) / 8) std::abort();

    const std::string again = DecodeText(EncodeText(text));
    const std::string expected = text.size() % 5 == 0 ? text : std::string(1, '\0') + text;
    if (again != expected) std::abort();
    return 0;
}
