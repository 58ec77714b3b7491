#pragma once
// One item of a sound list as the .dxw file stores it. Shared by the reader (the
// game) and the writer (the data generator).

#include <cstdint>
#include <string>
#include <vector>

struct WaveData {
    std::string Name;
    bool Looped = false;
    int MaxPlayingCount = 0;       // 0: no limit
    std::vector<std::uint8_t> Wav; // a whole RIFF WAVE file, 16-bit PCM
};
