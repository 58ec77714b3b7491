#pragma once
// A mono 16-bit PCM RIFF WAVE file in memory.

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate);
