// The generated sound list: every sound the game plays, as a sound it can play.

#include "platform/backend/xm_probe.h"
#include "platform/dxw_format.h"
#include "platform/wav_format.h"
#include "tests/tools/audio_analysis.h"
#include "tests/tools/data_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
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
        // The engine hums beneath everything else, so it is quieter by design.
        const bool engine = item.Name == "back1" || item.Name == "forward1";
        EXPECT_GT(Peak(s, 0, s.size()), engine ? 0.05 : 0.2) << "too quiet to hear";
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
        EXPECT_GT(Rms(s, 0, MixerTurn), 0.02) << "its first turn is nearly silent";
        int steepest = 0;
        for (std::size_t i = 1; i < MixerTurn; ++i)
            steepest = std::max(steepest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s[0] - s[MixerTurn - 1]), steepest) << "the restart clicks";
        // Left alone it dies away within half a second.
        EXPECT_LT(s.size(), static_cast<std::size_t>(SoundRate / 2));
    }
}

std::map<std::string, std::vector<std::int16_t>> SamplesByName(const std::vector<WaveData>& items) {
    std::map<std::string, std::vector<std::int16_t>> out;
    for (const WaveData& item : items)
        out[item.Name] = DecodeWav(item.Wav, item.Name).Samples;
    return out;
}

std::vector<double> Floats(const std::vector<std::int16_t>& s, std::size_t count) {
    return audio_analysis::Mono(
        std::vector<std::int16_t>(s.begin(), s.begin() + std::ptrdiff_t(std::min(count, s.size()))),
        1);
}

// The level in dBFS of what lies between `low` and `high` Hz.
double BandDbfs(const std::vector<double>& x, double low, double high) {
    double squares = 0;
    for (double v : x)
        squares += v * v;
    const double share = audio_analysis::SpectrumOf(x).Share(low, high);
    return 10 * std::log10(share * squares / double(x.size()) + 1e-30);
}

// Every effect leaves headroom for the music and the others, and keeps its energy
// where speakers play it: below 30 Hz there is nothing to hear, only lost room.
TEST(GeneratedSounds, EachEffectPeaksAtMinusSixDbfsOrLessWithNoEnergyBelowThirtyHertz) {
    for (const auto& [name, s] : SamplesByName(GeneratedSounds())) {
        SCOPED_TRACE(name);
        EXPECT_LE(audio_analysis::PeakDbfs(s), -6.0);
        EXPECT_LT(audio_analysis::SpectrumOf(Floats(s, s.size())).Share(0, 30), 0.01);
    }
}

// The explosion is a noise burst and crack with body between 60 Hz and 4 kHz, and
// above 150 Hz, where laptop speakers start, it is at least as loud as the shot
// that causes it.
TEST(GeneratedSounds, ExplosionHasItsBodyInTheMidrangeAndOutsoundsTheShot) {
    auto sounds = SamplesByName(GeneratedSounds());
    const auto boom = Floats(sounds["boom"], sounds["boom"].size());
    EXPECT_GT(audio_analysis::SpectrumOf(boom).Share(60, 4000), 0.8);
    const std::size_t attack = SoundRate * 3 / 10; // the first 300 ms
    EXPECT_GE(BandDbfs(Floats(sounds["boom"], attack), 150, 22050),
              BandDbfs(Floats(sounds["bulet"], attack), 150, 22050));
}

// What the engine hum sounds like as the game plays it: its first 1024 frames over
// and over. Small speakers play little below 150 Hz, so its harmonics above must
// be heard (the first version had -37.5 dBFS there); and its first millisecond is
// as loud as the same phase a turn later, so no fade-in ticks at every repeat.
TEST(GeneratedSounds, EngineHumHasAudibleHarmonicsAndNoFadeAtTheRepeat) {
    auto sounds = SamplesByName(GeneratedSounds());
    const auto& hum = sounds["back1"];
    constexpr std::size_t Turn = 1024, Millisecond = SoundRate / 1000;
    ASSERT_GT(hum.size(), Turn + Millisecond);
    std::vector<double> repeated;
    for (int turn = 0; turn < 40; ++turn)
        for (std::size_t i = 0; i < Turn; ++i)
            repeated.push_back(hum[i] / 32768.0);
    EXPECT_GT(BandDbfs(repeated, 150, 22050), -30.0);
    EXPECT_GT(Rms(hum, 0, Millisecond), 0.9 * Rms(hum, Turn, Turn + Millisecond));
}

// In play the game music, the engine hum (both engine sounds, repeating their
// first turn) and two or three effects of the game sound at once. At any moment
// of the game's track, whatever effects start within half a second of each other,
// the sum stays below full scale; among them two explosions 50 ms apart.
TEST(GeneratedSounds, MusicHumAndTwoOrThreeEffectsTogetherNeverClip) {
    const auto run = data_tool::GenerateRealData();
    auto sounds = SamplesByName(ReadDxwFile((run / "Data" / "Sound.dxw").string()));
    std::vector<std::int16_t> music;
    ASSERT_TRUE(ProbeXmFile((run / "Music" / "2.xm").string(), 400, &music).Loaded);
    std::filesystem::remove_all(run);
    const std::vector<std::string> inPlay = {"boom", "boom_stena", "bossMove", "bulet", "live",
                                             "bell", "beep",       "krug",     "viva",  "pause"};
    constexpr std::size_t Frames = SoundRate, Turn = 1024;
    const std::size_t musicFrames = music.size() / 2;
    ASSERT_GT(musicFrames, 2 * Frames);
    std::mt19937 random(18);
    const auto &back = sounds["back1"], &forward = sounds["forward1"];
    auto loudest = [&](std::size_t at, const std::vector<std::pair<std::string, std::size_t>>& fx) {
        std::vector<double> left(Frames), right(Frames);
        for (std::size_t i = 0; i < Frames; ++i) {
            const double hum = back[i % Turn] + forward[i % Turn];
            left[i] = music[2 * (at + i)] + hum;
            right[i] = music[2 * (at + i) + 1] + hum;
        }
        for (const auto& [name, start] : fx) {
            const auto& s = sounds[name];
            for (std::size_t i = 0; i < s.size() && start + i < Frames; ++i) {
                left[start + i] += s[i];
                right[start + i] += s[i];
            }
        }
        double peak = 0;
        for (std::size_t i = 0; i < Frames; ++i)
            peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
        return peak / 32768.0;
    };
    int clipped = 0;
    double worst = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        const std::size_t at = random() % (musicFrames - Frames);
        std::vector<std::pair<std::string, std::size_t>> fx;
        if (trial % 2 == 0) fx = {{"boom", 0}, {"boom", SoundRate / 20}};
        for (std::size_t n = 2 + random() % 2; fx.size() < n;)
            fx.emplace_back(inPlay[random() % inPlay.size()], random() % (Frames / 2));
        const double peak = loudest(at, fx);
        worst = std::max(worst, peak);
        if (peak >= 1.0) ++clipped;
    }
    EXPECT_EQ(clipped, 0) << "the loudest mix reached " << worst;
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
