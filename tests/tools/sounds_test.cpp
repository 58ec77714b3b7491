// The generated sound list: every sound the game plays, as a sound it can play.

#include "platform/dxw_format.h"
#include "platform/wav_format.h"
#include "tests/tools/data_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr int SoundRate = 44100;

double Peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i)
        peak = std::max(peak, std::abs(int{s[i]}));
    return peak / 32768.0;
}

double Rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from)) / 32768.0;
}

std::vector<WaveData> GeneratedSounds() {
    const auto run = data_tool::GenerateRealData();
    auto items = ReadDxwFile((run / "Data" / "Sound.dxw").string());
    std::filesystem::remove_all(run);
    return items;
}

TEST(GeneratedSounds, ListHoldsEverySoundTheGamePlaysAsAnAudibleCleanWave) {
    const std::set<std::string> expected = {"button_up", "button_down", "pause",    "after_pause",
                                            "gameOver",  "back1",       "forward1", "bulet",
                                            "boom",      "boom_stena",  "bossMove", "live",
                                            "bell",      "beep",        "krug",     "viva"};
    std::set<std::string> names;
    for (const WaveData& item : GeneratedSounds()) {
        SCOPED_TRACE(item.Name);
        names.insert(item.Name);
        const DecodedWave wave = DecodeWav(item.Wav, item.Name);
        EXPECT_EQ(wave.Channels, 1);
        EXPECT_EQ(wave.SampleRate, SoundRate);
        const auto& s = wave.Samples;
        ASSERT_GT(s.size(), static_cast<std::size_t>(wave.SampleRate / 50)); // over 20 ms
        EXPECT_GT(Peak(s, 0, s.size()), 0.2) << "too quiet to hear";
        EXPECT_LT(Peak(s, 0, s.size()), 0.99) << "clips";
        // It starts and stops at rest, so starting or cutting it makes no click.
        EXPECT_LT(std::abs(s.front()), 200);
        EXPECT_LT(std::abs(s.back()), 200);
    }
    EXPECT_EQ(names, expected);
}

// The engine sounds are asked for every tick while the submarine moves, and each
// request starts them again on their one voice. The mixer hands out sound 1024
// frames at a time, so what is heard is their first 1024 frames over and over:
// that must be a steady hum, not silence, and the join must make no click.
TEST(GeneratedSounds, EngineSoundsHaveOneVoiceAndHumWhenRestartedEveryTick) {
    constexpr std::size_t MixerTurn = 1024;
    for (const WaveData& item : GeneratedSounds()) {
        if (item.Name != "back1" && item.Name != "forward1") continue;
        SCOPED_TRACE(item.Name);
        EXPECT_EQ(item.MaxPlayingCount, 1);
        EXPECT_FALSE(item.Looped) << "a looped engine would hum on after the submarine stops";
        const auto& s = DecodeWav(item.Wav, item.Name).Samples;
        ASSERT_GT(s.size(), MixerTurn);
        EXPECT_GT(Rms(s, 0, MixerTurn), 0.05) << "its first turn is nearly silent";
        int steepest = 0;
        for (std::size_t i = 1; i < MixerTurn; ++i)
            steepest = std::max(steepest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s[0] - s[MixerTurn - 1]), steepest) << "the restart clicks";
        // Left alone it dies away within half a second.
        EXPECT_LT(s.size(), static_cast<std::size_t>(SoundRate / 2));
    }
}

TEST(GeneratedSounds, BadDescriptionStopsTheToolWithTheFileAndLine) {
    const std::vector<data_tool::BrokenSource> cases = {
        {"length 0.3\nlayer\n  wave sqare\n  pitch 440\n  amp 0:0 0.2:0\n",
         "boom.txt:3: unknown wave 'sqare'"},
        {"length 0.3\nlayer\n  wave sine\n  pitch 440\n  amp 0:0 0.2:1 0.1:0\n",
         "boom.txt:5: the point '0.1:0' goes back in time"},
        {"length 0.3\nlayer\n  wave sine\n  pitch 44o\n  amp 0:0 0.2:0\n",
         "boom.txt:4: '44o' is not a number"},
        {"length 0.1\nlayer\n  wave sine\n  pitch 440\n  amp 0:0 0.2:0\n",
         "boom.txt:2: this layer runs past the sound's length"},
        {"length 0.3\nlayer\n  wave sine\n  pitch 440\n", "boom.txt:2: this layer has no 'amp'"},
        {"length 0.3\nlayer\n  wave sine\n  pitch 440\n  amp 0:0 0.2:0\n", "is silent"},
        {"layer\n  wave noise\n  amp 0:0 0.2:1\n", "boom.txt: no 'length' given"},
    };
    data_tool::ExpectToolRefusesEach("sounds/boom.txt", cases, "Data/Sound.dxw");
}

TEST(GeneratedSounds, NoGeneratedSoundOrMusicIsKeptInTheSourceTree) {
    namespace fs = std::filesystem;
    const fs::path root = HALVORNE_SOURCE_DIR;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        // Build folders hold the generated data; tests/ holds small fixtures of its own.
        if (it->is_directory() &&
            (name.starts_with("build") || name == ".git" || it->path() == root / "tests")) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        EXPECT_TRUE(ext != ".dxw" && ext != ".wav" && ext != ".xm") << it->path();
    }
}

} // namespace
