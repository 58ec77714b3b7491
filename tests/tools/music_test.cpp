// The generated music: three XM modules that libxmp plays, long enough and built
// so that the music poll sees each wrap back to its first order, and the game's
// reload there is not heard: no first notes struck twice, no more than a breath
// of silence.

#include "platform/backend/xm_probe.h"
#include "platform/backend/xmp_music.h"
#include "tests/tools/audio_analysis.h"
#include "tests/tools/data_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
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

// Plays a track through the game's own player the way the game does: the mixer
// takes 1024 frames at a time and the music poll runs after each. `Seen` is where
// the chunk begins in which the poll first reads order 0 again, the song having
// played to its end. The song plays on for a few chunks after that, as it does
// when the poll's tick comes late, and a copy of the track is loaded and started
// beside it, as the poll's reload starts it.
struct WrapRender {
    static constexpr int Chunk = 1024;
    static constexpr int MostLate = 2; // chunks
    std::vector<std::int16_t> Old;     // 44.1 kHz stereo, to chunk Seen + MostLate
    long Seen = -1;                    // a frame; -1: it never wrapped
    std::vector<std::int16_t> Fresh;   // the reloaded song's first three seconds

    // What is heard when the poll reloads `late` chunks after the one that showed
    // the wrap: the old song up to there, then the new one from its start.
    std::vector<std::int16_t> ReloadedAfter(int late, long& reload) const {
        reload = Seen + Chunk * (late + 1);
        std::vector<std::int16_t> heard(Old.begin(), Old.begin() + 2 * reload);
        heard.insert(heard.end(), Fresh.begin(), Fresh.end());
        return heard;
    }
};

void RenderChunks(XmpMusicPlayer& player, long frames, std::vector<std::int16_t>& out) {
    std::vector<std::int16_t> buffer(2 * WrapRender::Chunk);
    for (long done = 0; done < frames; done += WrapRender::Chunk) {
        player.Render(buffer.data(), WrapRender::Chunk);
        out.insert(out.end(), buffer.begin(), buffer.end());
    }
}

WrapRender PlayToTheWrap(const std::filesystem::path& file, double maxSeconds) {
    WrapRender out;
    XmpMusicPlayer player(audio_analysis::Rate, 2, nullptr);
    const TSongHandle song = player.SongLoadFromFile(file.string());
    if (song == 0) return out;
    player.SongPlay(song);
    const long limit = std::lround(maxSeconds * audio_analysis::Rate);
    for (long frames = 0, last = 0; frames < limit; frames += WrapRender::Chunk) {
        RenderChunks(player, WrapRender::Chunk, out.Old);
        const int order = player.SongGetOrder(song);
        if (order == 0 && last != 0) {
            out.Seen = frames;
            RenderChunks(player, long(WrapRender::MostLate) * WrapRender::Chunk, out.Old);
            break;
        }
        last = order;
    }
    XmpMusicPlayer reloaded(audio_analysis::Rate, 2, nullptr);
    const TSongHandle again = reloaded.SongLoadFromFile(file.string());
    reloaded.SongPlay(again);
    RenderChunks(reloaded, 3L * audio_analysis::Rate, out.Fresh);
    return out;
}

// What the music poll sees through the game's own player: order 0 for a while,
// later orders, and order 0 again only after the whole song. The reload there
// leaves no more than a breath of silence (below -60 dBFS, 130 ms at most) in the
// second either side of it: the song's opening rest, and what the old song played
// of it.
TEST(GeneratedMusic, GamePlayerWrapsOnlyAfterTheWholeSongAndTheReloadLeavesNoGap) {
    const auto run = data_tool::GenerateRealData();
    for (const char* track : Tracks) {
        SCOPED_TRACE(std::string("track ") + track);
        const WrapRender r = PlayToTheWrap(run / "Music" / (std::string(track) + ".xm"), 400);
        ASSERT_GT(r.Seen, 0) << "never wrapped";
        EXPECT_GE(double(r.Seen) / audio_analysis::Rate, ShortestLoop(track));
        long reload = 0;
        const auto heard = r.ReloadedAfter(0, reload);
        const auto second = std::size_t(audio_analysis::Rate);
        EXPECT_LE(audio_analysis::LongestSilence(heard, 2, std::size_t(reload) - second,
                                                 std::size_t(reload) + second, 0.001),
                  0.130);
    }
    std::filesystem::remove_all(run);
}

// The poll reloads the song a little after it has wrapped: up to a chunk of the
// mixer later, more when its tick comes late. What the old song plays of its
// start in that time must not be heard as the first notes struck twice: no note
// begins between the wrap and the reload, and from 50 ms before the wrap to 50 ms
// after the reload no two notes begin within 50 ms of each other; for a poll on
// time and for one up to two chunks (46 ms) late.
TEST(GeneratedMusic, TheReloadAtTheWrapDoesNotStrikeTheFirstNotesTwice) {
    const auto run = data_tool::GenerateRealData();
    constexpr double Near = 0.050;
    const auto seconds = [](long frame) { return double(frame) / audio_analysis::Rate; };
    for (const char* track : Tracks) {
        const auto file = run / "Music" / (std::string(track) + ".xm");
        const WrapRender r = PlayToTheWrap(file, 400);
        const XmProbeResult probe = ProbeXmFile(file.string(), 400);
        ASSERT_GT(r.Seen, 0) << "track " << track << " never wrapped";
        const long wrap = std::lround(probe.SecondsToWrap * audio_analysis::Rate);
        ASSERT_GE(wrap, r.Seen);
        ASSERT_LT(wrap, r.Seen + WrapRender::Chunk);
        for (int late = 0; late <= WrapRender::MostLate; ++late) {
            SCOPED_TRACE(std::string("track ") + track + ", the poll " + std::to_string(late) +
                         " chunk(s) late");
            long reload = 0;
            const auto heard = r.ReloadedAfter(late, reload);
            const auto onsets = audio_analysis::Onsets(
                heard, 2, std::size_t(wrap - std::lround(Near * audio_analysis::Rate)),
                std::size_t(reload + std::lround(Near * audio_analysis::Rate)));
            std::string at;
            for (double t : onsets)
                at += " " + std::to_string(std::lround((t - seconds(wrap)) * 1000));
            at += " ms from the wrap, the reload at " +
                  std::to_string(std::lround((seconds(reload) - seconds(wrap)) * 1000)) + " ms";
            // An onset is placed within a few milliseconds of the attack, either side.
            constexpr double Slack = 0.006;
            const auto struck = std::count_if(onsets.begin(), onsets.end(), [&](double t) {
                return t >= seconds(wrap) - Slack && t < seconds(reload) - Slack;
            });
            EXPECT_EQ(struck, 0)
                << "a note or a click between the wrap and the reload; notes begin at" << at;
            double closest = 1;
            for (std::size_t i = 1; i < onsets.size(); ++i)
                closest = std::min(closest, onsets[i] - onsets[i - 1]);
            EXPECT_GE(closest, Near) << "notes begin at" << at;
        }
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

// A score's rest: the song opens with that many ticks of silence, its last row
// gives them up so the loop keeps its length to the frame, and its end fades
// out into the rest. At 125 BPM a tick is 20 ms: three of them outlast the 50 ms
// the probe measures at the start.
TEST(GeneratedMusic, ARestOpensTheSongInSilenceAndTheLoopKeepsItsLength) {
    const std::string score = "speed 6\nbpm 125\nchannels 2\ninstrument hum\n  harmonics 1 0.5\n"
                              "pattern a 8\n  1 hum C4/8\npattern b 8\n  1-2 hum E4+G4/8\n";
    const std::string sources[] = {score + "order a b\n", score + "rest 3\norder a b\n"};
    std::vector<std::filesystem::path> roots;
    std::vector<std::future<data_tool::ToolRun>> runs;
    for (const std::string& source : sources) {
        roots.push_back(
            sound_fixtures::FreshTempFolder("halvorne_rest_" + std::to_string(roots.size()) + "_"));
        std::filesystem::create_directories(roots.back() / "run");
        runs.push_back(std::async(std::launch::async, [root = roots.back(), source] {
            return data_tool::RunDataTool(data_tool::AssetsWith(root, "music/2.txt", source),
                                          root / "run");
        }));
    }
    std::vector<XmProbeResult> probes;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const data_tool::ToolRun run = runs[i].get();
        ASSERT_EQ(run.ExitCode, 0) << run.Errors;
        probes.push_back(ProbeXmFile((roots[i] / "run" / "Music" / "2.xm").string(), 10));
        ASSERT_TRUE(probes.back().Loaded) << probes.back().Error;
        std::filesystem::remove_all(roots[i]);
    }
    const XmProbeResult& plain = probes[0];
    const XmProbeResult& rested = probes[1];
    EXPECT_EQ(rested.Orders, plain.Orders + 1);
    EXPECT_EQ(rested.OrderPath, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(rested.Wrapped);
    EXPECT_NEAR(rested.SecondsToWrap, plain.SecondsToWrap, 1e-9);
    EXPECT_GT(plain.StartPeak, 0.01);
    EXPECT_EQ(rested.StartPeak, 0);
    EXPECT_LT(rested.EndPeak, 0.5 * plain.EndPeak);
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
        {head + "pattern a 16\n  1 hum C4/16\nrest 7\norder a\n",
         "2.txt:8: a rest of 7 ticks is longer than a row (6 ticks)"},
        {head + "pattern a 2\n  1 hum C4/2\nrest 3\norder a\n",
         "2.txt:8: the last pattern is too short to fade out before the rest"},
        {"channels 1\ninstrument hum\n  harmonics 1\npattern a 16\n  1 hum C4/16\nrest 3\norder "
         "a\n",
         "2.txt:6: a rest needs two channels"},
    };
    data_tool::ExpectToolRefusesEach("music/2.txt", cases, "Music/2.xm");
}

} // namespace
