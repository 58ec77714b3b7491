#pragma once
// Small waves built in the tests.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace sound_fixtures {

// An empty folder of the running test's own, also apart from other runs at the same time.
inline std::filesystem::path FreshTempFolder(const std::string& prefix) {
    auto dir = std::filesystem::temp_directory_path() /
               (prefix + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void PutId(std::vector<std::uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(id[i]));
}

// A RIFF WAVE file around raw PCM bytes.
inline std::vector<std::uint8_t> MakeWav(int rate, int channels, int bits,
                                         const std::vector<std::uint8_t>& pcm) {
    std::vector<std::uint8_t> out;
    PutId(out, "RIFF");
    Put32(out, std::uint32_t(4 + 8 + 16 + 8 + pcm.size()));
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, std::uint32_t(channels));
    Put32(out, std::uint32_t(rate));
    Put32(out, std::uint32_t(rate * channels * bits / 8));
    Put16(out, std::uint32_t(channels * bits / 8));
    Put16(out, std::uint32_t(bits));
    PutId(out, "data");
    Put32(out, std::uint32_t(pcm.size()));
    out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

// A 16-bit mono square wave of `frames` samples at `rate`.
inline std::vector<std::uint8_t> SquareWav(int frames, int rate = 22050, int amplitude = 12000) {
    std::vector<std::uint8_t> pcm;
    for (int i = 0; i < frames; ++i) {
        int v = (i / 25) % 2 ? amplitude : -amplitude;
        Put16(pcm, std::uint16_t(std::int16_t(v)));
    }
    return MakeWav(rate, 1, 16, pcm);
}

} // namespace sound_fixtures
