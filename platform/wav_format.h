#pragma once
// The waves of the sound list are whole RIFF WAVE files holding 8- or 16-bit PCM in
// one or two channels. DecodeWav checks such a file and hands back its samples as
// signed 16-bit values; a damaged or unsupported file throws std::runtime_error.

#include <cstdint>
#include <string>
#include <vector>

struct DecodedWave {
    int SampleRate = 0;
    int Channels = 0;
    std::vector<std::int16_t> Samples; // interleaved, Channels per frame
};

DecodedWave DecodeWav(const std::vector<std::uint8_t>& wav, const std::string& nameForErrors);
