// The generated music: three XM modules that libxmp plays, long enough and built
// so that the music poll sees each wrap back to its first order, and the game's
// reload there leaves no gap.

#include "platform/backend/xm_probe.h"
#include "platform/backend/xmp_music.h"
#include "tests/tools/audio_analysis.h"
#include "tests/tools/data_tool.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

const char* const Tracks[] = {"1", "2", "3"};

// The menus' and the game's tracks play two minutes before they come round, the
// game-over track one.
double ShortestLoop(const std::string& track) {
    return track == "3" ? 60.0 : 120.0;
}

TEST(GeneratedMusic, EachTrackPlaysEveryOrderInTurnForItsWholeLengthThenWraps) {
    const auto run = data_tool::GenerateRealData();
    for (const char* track : Tracks) {
        SCOPED_TRACE(std::string("track ") + track);
        const XmProbeResult r =
            ProbeXmFile((run / "Music" / (std::string(track) + ".xm")).string(), 400);
        ASSERT_TRUE(r.Loaded) << r.Error;
        EXPECT_GE(r.Orders, 4);
        EXPECT_EQ(r.RestartPosition, 0);
        std::vector<int> inTurn(static_cast<std::size_t>(r.Orders));
        std::iota(inTurn.begin(), inTurn.end(), 0);
        EXPECT_EQ(r.OrderPath, inTurn) << "an order is skipped, repeated or jumped past";
        EXPECT_TRUE(r.Wrapped);
        EXPECT_GE(r.SecondsToWrap, ShortestLoop(track));
        EXPECT_GT(r.Rms, 0.03) << "nearly silent";
        EXPECT_EQ(r.ClippedSamples, 0);
        // Under -10 dBFS, so the engine hum and the effects fit on top.
        EXPECT_LT(r.Peak, 0.32);
    }
    std::filesystem::remove_all(run);
}

// Plays a track through the game's own player the way the game does: the music
// poll after every 1024 frames the mixer takes, and at the first wrap back to
// order 0 the track freed, loaded anew and started. Three seconds are played on
// after that reload.
struct GameRender {
    std::vector<std::int16_t> Stereo; // 44.1 kHz
    long WrapFrame = -1;              // where the poll saw order 0 again
};

GameRender PlayAsTheGameDoes(const std::filesystem::path& file, double maxSeconds) {
    constexpr int Chunk = 1024;
    const long limit = std::lround(maxSeconds * audio_analysis::Rate);
    GameRender out;
    XmpMusicPlayer player(audio_analysis::Rate, 2, nullptr);
    TSongHandle song = player.SongLoadFromFile(file.string());
    if (song == 0) return out;
    player.SongPlay(song);
    std::vector<std::int16_t> buffer(2 * Chunk);
    int last = player.SongGetOrder(song);
    for (long frames = 0;
         frames < limit && (out.WrapFrame < 0 || frames < out.WrapFrame + 3 * audio_analysis::Rate);
         frames += Chunk) {
        player.Render(buffer.data(), Chunk);
        out.Stereo.insert(out.Stereo.end(), buffer.begin(), buffer.end());
        int order = player.SongGetOrder(song);
        if (order == 0 && last != 0 && out.WrapFrame < 0) {
            out.WrapFrame = frames + Chunk;
            player.SongFree(song);
            song = player.SongLoadFromFile(file.string());
            player.SongPlay(song);
            order = 0;
        }
        last = order;
    }
    player.SongFree(song);
    return out;
}

// What the music poll sees through the game's own player: order 0 for a while,
// later orders, and order 0 again only after the whole song. The reload there
// must not be heard as a gap: no stretch of silence (below -60 dBFS) over 20 ms
// in the second either side of it.
TEST(GeneratedMusic, GamePlayerWrapsOnlyAfterTheWholeSongAndTheReloadLeavesNoGap) {
    const auto run = data_tool::GenerateRealData();
    for (const char* track : Tracks) {
        SCOPED_TRACE(std::string("track ") + track);
        const GameRender r = PlayAsTheGameDoes(run / "Music" / (std::string(track) + ".xm"), 400);
        ASSERT_GT(r.WrapFrame, 0) << "never wrapped";
        EXPECT_GE(double(r.WrapFrame) / audio_analysis::Rate, ShortestLoop(track));
        const auto second = std::size_t(audio_analysis::Rate);
        EXPECT_LE(audio_analysis::LongestSilence(r.Stereo, 2, std::size_t(r.WrapFrame) - second,
                                                 std::size_t(r.WrapFrame) + second, 0.001),
                  0.020);
    }
    std::filesystem::remove_all(run);
}

// Each track has a melody over its bass and a width: its energy's centre lies
// well above the bass (the dull first versions sat at 280 to 330 Hz), some of it
// above 2.5 kHz, and left and right differ.
TEST(GeneratedMusic, EachTrackIsBrightAndWide) {
    const auto run = data_tool::GenerateRealData();
    for (const char* track : Tracks) {
        SCOPED_TRACE(std::string("track ") + track);
        std::vector<std::int16_t> pcm;
        const XmProbeResult r =
            ProbeXmFile((run / "Music" / (std::string(track) + ".xm")).string(), 400, &pcm);
        ASSERT_TRUE(r.Loaded) << r.Error;
        const auto spectrum = audio_analysis::SpectrumOf(audio_analysis::Mono(pcm, 2));
        EXPECT_GT(spectrum.CentroidHz(), 400);
        EXPECT_GT(spectrum.Share(2500, 22050), 0.01);
        EXPECT_GT(audio_analysis::SideToMid(pcm), 0.15);
    }
    std::filesystem::remove_all(run);
}

TEST(GeneratedMusic, BadScoreStopsTheToolWithTheFileAndLine) {
    const std::string head = "speed 6\nbpm 120\nchannels 4\n"
                             "instrument hum\n  harmonics 1 0.5\n"; // lines 1 to 5
    const std::vector<data_tool::BrokenSource> cases = {
        {head + "pattern a 16\n  1 hum C4/8 D4/8 E4/4\norder a\n",
         "2.txt:7: the notes run past the pattern's 16 rows"},
        {head + "pattern a 16\n  1 hum C4/8 H4/8\norder a\n",
         "2.txt:7: 'H4' in 'H4/8' is not a note"},
        {head + "pattern a 16\n  1 drum C4\norder a\n", "2.txt:7: no instrument named 'drum'"},
        {head + "pattern a 16\n  1 hum C4/16\n  1 hum steps x...\norder a\n",
         "2.txt:8: channel 1 row 0 is written twice"},
        {head + "pattern a 16\n  1-2 hum C4+E4+G4/16\norder a\n",
         "2.txt:7: a chord of 3 notes on 2 channel(s)"},
        {head + "pattern a 16\n  1 hum (C4/4 D4/4\norder a\n", "2.txt:7: a '(' without its ')'"},
        {head + "pattern a 16\n  1 hum ((((C4)*256)*256)*256)*256\norder a\n",
         "2.txt:7: the notes run past the pattern's 16 rows"},
        {head + "pattern a 16\n  5 hum C4/16\norder a\n", "2.txt:7: '5' is outside 1 to 4"},
        {head + "pattern a 16\n  1 hum C4/16\norder a b\n", "2.txt:8: no pattern named 'b'"},
        {head + "pattern a 16\n  1 hum C4/16\n", "2.txt: no 'order' given"},
        {head + "  envelope 0:0 10:64\n  sustain 3\npattern a 16\norder a\n",
         "2.txt:4: instrument 'hum' sustains past its envelope"},
        {"instrument hum\n  harmonics 0 0\npattern a 16\norder a\n",
         "2.txt:1: instrument 'hum' is silent"},
        {"instrument hum\n  length 0.2\npattern a 16\norder a\n",
         "2.txt:1: instrument 'hum' needs either 'harmonics'"},
    };
    data_tool::ExpectToolRefusesEach("music/2.txt", cases, "Music/2.xm");
}

} // namespace
