#include "platform/wave_list.h"

#include "platform/dxw_format.h"
#include "platform/fake_effect_mixer.h"
#include "tests/platform/sound_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using namespace sound_fixtures;

namespace {

// Each test writes its sound list into a folder of its own.
class WaveListTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = FreshTempFolder("halvorne_waves_"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Write(const std::vector<WaveData>& items, const std::string& name = "Sound.dxw") {
        std::string path = (dir_ / name).string();
        WriteDxwFile(path, items);
        return path;
    }
    // The fake names a sample by its length, so each item here has a length of its own.
    static WaveData Item(const std::string& name, int frames, int limit = 0, bool looped = false) {
        return {name, looped, limit, SquareWav(frames)};
    }

    std::filesystem::path dir_;
    FakeEffectMixer mixer;
    TDXWaveList list{mixer};
};

} // namespace

TEST_F(WaveListTest, VoiceRuleForLimitsZeroOneAndTwo) {
    list.LoadWaves(Write({Item("free", 10, 0), Item("one", 11, 1), Item("two", 12, 2)}));
    TDXWaveItem& free = *list.FindWave("free");
    TDXWaveItem& one = *list.FindWave("one");
    TDXWaveItem& two = *list.FindWave("two");

    // No limit: every play while the others sound takes a new voice.
    for (int i = 0; i < 5; ++i)
        list.PlayWave(free);
    EXPECT_EQ(free.Voices.size(), 5u);

    // Limit 1: the one voice is cut and starts again.
    list.PlayWave(one);
    list.PlayWave(one);
    ASSERT_EQ(one.Voices.size(), 1u);
    int oneVoice = one.Voices.front();
    EXPECT_EQ(mixer.Log[5], "start " + std::to_string(oneVoice) + " 11");
    EXPECT_EQ(mixer.Log[6], mixer.Log[5]);

    // Limit 2: a third play cuts the oldest of the two, which becomes the newest.
    list.PlayWave(two);
    list.PlayWave(two);
    int first = two.Voices[0], second = two.Voices[1];
    list.PlayWave(two);
    EXPECT_EQ(two.Voices.size(), 2u);
    EXPECT_EQ(mixer.Log.back(), "start " + std::to_string(first) + " 12");
    EXPECT_EQ(two.Voices, (std::deque<int>{second, first}));

    // A voice that has ended is used again before any new one, even without a limit.
    mixer.Finish(free.Voices[2]);
    int ended = free.Voices[2];
    int open = mixer.OpenVoices();
    list.PlayWave(free);
    EXPECT_EQ(mixer.OpenVoices(), open);
    EXPECT_EQ(mixer.Log.back(), "start " + std::to_string(ended) + " 10");
    EXPECT_EQ(free.Voices.back(), ended);
    EXPECT_EQ(mixer.PlayingVoices(), 5 + 1 + 2);
}

TEST_F(WaveListTest, LoopedItemHasOneVoiceThatStartsAgain) {
    list.LoadWaves(Write({Item("loop", 10, 0, true), Item("loop3", 11, 3, true)}));
    for (const char* name : {"loop", "loop3"}) {
        TDXWaveItem& item = *list.FindWave(name);
        list.PlayWave(item);
        list.PlayWave(item);
        list.PlayWave(item);
        ASSERT_EQ(item.Voices.size(), 1u) << name;
        EXPECT_NE(mixer.Log.back().find("looped"), std::string::npos);
    }
    EXPECT_EQ(mixer.OpenVoices(), 2);
}

TEST_F(WaveListTest, DeviceOutOfVoicesCutsTheItemsOldestOrStaysSilent) {
    mixer.VoiceLimit = 2;
    list.LoadWaves(Write({Item("a", 10), Item("b", 11)}));
    TDXWaveItem& a = *list.FindWave("a");
    TDXWaveItem& b = *list.FindWave("b");
    list.PlayWave(a);
    list.PlayWave(a);
    list.PlayWave(a);
    EXPECT_EQ(a.Voices.size(), 2u);
    std::size_t starts = mixer.Log.size();
    list.PlayWave(b); // no voice anywhere, and b has none of its own
    EXPECT_EQ(mixer.Log.size(), starts);
    EXPECT_TRUE(b.Voices.empty());
}

TEST_F(WaveListTest, FindWaveIgnoresCaseAndTheLaterOfEqualNamesWins) {
    list.LoadWaves(Write({Item("Boom", 10), Item("beep", 11), Item("BOOM", 12)}));
    ASSERT_EQ(list.ItemCount(), 3);
    EXPECT_EQ(list.FindWave("boom"), &list.WaveAt(2));
    EXPECT_EQ(list.FindWave("bEEp"), &list.WaveAt(1));
    EXPECT_EQ(list.FindWave("boo"), nullptr);
    EXPECT_EQ(list.FindWave(""), nullptr);
    EXPECT_THROW(list.WaveAt(3), std::out_of_range);
}

TEST_F(WaveListTest, StopWaveStopsEveryVoiceOfTheItemOnly) {
    list.LoadWaves(Write({Item("a", 10), Item("b", 11)}));
    TDXWaveItem& a = *list.FindWave("a");
    list.PlayWave(a);
    list.PlayWave(a);
    list.PlayWave(*list.FindWave("b"));
    list.StopWave(a);
    EXPECT_EQ(mixer.PlayingVoices(), 1);
    list.StopWave(a); // nothing left to stop
    EXPECT_EQ(mixer.PlayingVoices(), 1);
}

TEST_F(WaveListTest, ReloadEndsWhatSoundsAndABadFileKeepsThePreviousList) {
    std::string good = Write({Item("a", 10), Item("b", 11)});
    list.LoadWaves(good);
    list.PlayWave(*list.FindWave("a"));

    std::vector<WaveData> badWave = {Item("c", 12), {"d", false, 0, {1, 2, 3}}};
    const std::string cases[] = {
        (dir_ / "missing.dxw").string(),
        Write(badWave, "badwave.dxw"),
        [&] {
            std::string path = Write({Item("x", 5)}, "cut.dxw");
            std::filesystem::resize_file(path, 20);
            return path;
        }(),
    };
    for (const std::string& path : cases) {
        try {
            list.LoadWaves(path);
            ADD_FAILURE() << path << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_EQ(list.ItemCount(), 2) << path;
        EXPECT_NE(list.FindWave("a"), nullptr);
        EXPECT_EQ(mixer.PlayingVoices(), 1) << "a failed reload leaves the effects sounding";
    }
    try {
        list.LoadWaves(cases[1]);
        ADD_FAILURE() << cases[1] << " was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("item 2 (\"d\")"), std::string::npos) << e.what();
    }

    list.LoadWaves(Write({Item("c", 12)}, "other.dxw"));
    EXPECT_EQ(mixer.PlayingVoices(), 0);
    EXPECT_EQ(mixer.OpenVoices(), 0);
    EXPECT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(list.FindWave("a"), nullptr);
}
