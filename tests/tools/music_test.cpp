// The generated music: three XM modules that libxmp plays, long enough and built
// so that the music poll sees each wrap back to its first order.

#include "platform/backend/xm_probe.h"
#include "platform/backend/xmp_music.h"
#include "tests/tools/data_tool.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

const char* const Tracks[] = {"1", "2", "3"};

TEST(GeneratedMusic, EachTrackPlaysEveryOrderInTurnForThirtySecondsOrMoreThenWraps) {
    const auto run = data_tool::GenerateRealData();
    for (const char* track : Tracks) {
        SCOPED_TRACE(std::string("track ") + track);
        const XmProbeResult r =
            ProbeXmFile((run / "Music" / (std::string(track) + ".xm")).string(), 200);
        ASSERT_TRUE(r.Loaded) << r.Error;
        EXPECT_GE(r.Orders, 4);
        EXPECT_EQ(r.RestartPosition, 0);
        std::vector<int> inTurn(static_cast<std::size_t>(r.Orders));
        std::iota(inTurn.begin(), inTurn.end(), 0);
        EXPECT_EQ(r.OrderPath, inTurn) << "an order is skipped, repeated or jumped past";
        EXPECT_TRUE(r.Wrapped);
        EXPECT_GE(r.SecondsToWrap, 30.0);
        EXPECT_LE(r.SecondsToWrap, 90.0);
        EXPECT_GT(r.Rms, 0.03) << "nearly silent";
        EXPECT_EQ(r.ClippedSamples, 0);
        // The game reloads the track once it has wrapped, cutting off what sounds
        // and starting the song over: both ends must be quiet, or the reload clicks
        // or stutters.
        EXPECT_LT(r.StartPeak, 0.02);
        EXPECT_LT(r.EndPeak, 0.1);
    }
    std::filesystem::remove_all(run);
}

// What the music poll sees through the game's own player: order 0 for a while,
// later orders, and order 0 again only after the whole song, at 30 s or more.
TEST(GeneratedMusic, GamePlayerReportsOrderZeroAgainOnlyAfterTheSongHasPlayed) {
    const auto run = data_tool::GenerateRealData();
    constexpr int Rate = 44100, Chunk = 1024;
    for (const char* track : Tracks) {
        SCOPED_TRACE(std::string("track ") + track);
        XmpMusicPlayer player(Rate, 2, nullptr);
        const TSongHandle song =
            player.SongLoadFromFile((run / "Music" / (std::string(track) + ".xm")).string());
        ASSERT_NE(song, 0u);
        player.SongPlay(song);
        std::vector<std::int16_t> buffer(2 * Chunk);
        int last = player.SongGetOrder(song);
        double wrappedAt = -1;
        for (long frames = 0; frames < 100L * Rate && wrappedAt < 0; frames += Chunk) {
            player.Render(buffer.data(), Chunk);
            const int order = player.SongGetOrder(song);
            if (order == 0 && last != 0) wrappedAt = static_cast<double>(frames) / Rate;
            last = order;
        }
        EXPECT_GE(wrappedAt, 30.0);
        player.SongFree(song);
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
