#include "platform/wav_format.h"

#include <cstring>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const std::string& name, const std::string& what) {
    throw std::runtime_error(name + ": " + what);
}

std::uint16_t U16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

constexpr std::uint16_t WaveFormatPcm = 1;

} // namespace

DecodedWave DecodeWav(const std::vector<std::uint8_t>& wav, const std::string& nameForErrors) {
    const std::uint8_t* p = wav.data();
    const std::size_t size = wav.size();
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        Fail(nameForErrors, "the wave is no RIFF WAVE file");

    bool haveFormat = false;
    std::uint16_t channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    std::size_t pos = 12;
    // Chunks: a four-letter id, a 32-bit length, the body and a pad byte after an odd length.
    while (size - pos >= 8) {
        const std::uint8_t* chunk = p + pos;
        std::uint32_t length = U32(chunk + 4);
        pos += 8;
        if (length > size - pos) {
            Fail(nameForErrors, "the wave's '" +
                                    std::string(reinterpret_cast<const char*>(chunk), 4) +
                                    "' chunk runs past the end of the wave");
        }
        const std::uint8_t* body = p + pos;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) Fail(nameForErrors, "the wave's format chunk is too short");
            if (U16(body) != WaveFormatPcm) Fail(nameForErrors, "the wave is not plain PCM");
            channels = U16(body + 2);
            rate = U32(body + 4);
            blockAlign = U16(body + 12);
            bits = U16(body + 14);
            if (channels != 1 && channels != 2)
                Fail(nameForErrors, "the wave has " + std::to_string(channels) +
                                        " channels; 1 or 2 are supported");
            if (bits != 8 && bits != 16)
                Fail(nameForErrors, "the wave has " + std::to_string(bits) +
                                        "-bit samples; 8 or 16 are supported");
            if (rate < 1000 || rate > 192000)
                Fail(nameForErrors,
                     "the wave's sample rate " + std::to_string(rate) + " is out of range");
            if (blockAlign != channels * bits / 8)
                Fail(nameForErrors, "the wave's block size does not match its format");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) Fail(nameForErrors, "the wave's data comes before its format");
            DecodedWave out;
            out.SampleRate = int(rate);
            out.Channels = channels;
            // A last, incomplete frame is dropped.
            std::size_t frames = length / blockAlign;
            out.Samples.resize(frames * channels);
            if (bits == 16) {
                for (std::size_t i = 0; i < out.Samples.size(); ++i)
                    out.Samples[i] = std::int16_t(U16(body + 2 * i));
            } else {
                for (std::size_t i = 0; i < out.Samples.size(); ++i)
                    out.Samples[i] = std::int16_t((int(body[i]) - 128) * 256);
            }
            return out;
        }
        pos += length;
        if (length % 2 == 1 && pos < size) ++pos;
    }
    Fail(nameForErrors, haveFormat ? "the wave has no data chunk" : "the wave has no format chunk");
}
