// Whole games replayed from a seed and a script: the same game every time,
// pinned digests for review, and a game played until it is lost.

#include "tests/world/replay.h"

#include "world/submarine.h"

#include <gtest/gtest.h>

namespace {

using namespace world_test;

TEST(Replay, TheSameSeedAndScriptPlayTheSameGame) {
    const auto first = Replay(0xC0FFEE, SweepingPlayer, 1500);
    const auto second = Replay(0xC0FFEE, SweepingPlayer, 1500);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, Replay(0xBEEF, SweepingPlayer, 1500)) << "the seed matters";
}

// A change of behaviour changes these; a reviewer then checks it was meant.
TEST(Replay, PinnedDigestsOfASweepingPlayer) {
    const auto digests = Replay(0xC0FFEE, SweepingPlayer, 3000);
    const std::uint64_t pinned[][2] = {
        {0, 5038741368734771736u},
        {499, 16172371522013392365u},
        {1499, 605638036487645982u},
        {2999, 9434382775598704964u},
    };
    for (const auto& [tick, digest] : pinned)
        EXPECT_EQ(digests[std::size_t(tick)], digest) << "tick " << tick;
}

// Fish hurt a submarine that goes fast, lives are lost and rebuilt, and the
// last one hands over to the game-over screen and its music.
TEST(Replay, ASweepingPlayerLosesEveryLifeAndReachesTheGameOverScreen) {
    World w;
    w.Seeds(0xC0FFEE);
    w.StartGame();
    w.DrawNothing();
    int lowestHealth = 100, livesLost = 0, lastLives = w.G().Lives;
    for (int tick = 0; tick < 100000 && w.F().CurrentScreen == TGameScreen::gsGame; ++tick) {
        SweepingPlayer(tick, w);
        w.Ticks(1);
        lowestHealth = std::min(lowestHealth, w.G().Health);
        if (w.G().Lives < lastLives) ++livesLost;
        lastLives = w.G().Lives;
    }
    EXPECT_LT(lowestHealth, 100) << "fish hurt the submarine";
    EXPECT_GE(livesLost, 3);
    EXPECT_EQ(w.F().CurrentScreen, TGameScreen::gsGameOver);
    EXPECT_EQ(w.Music.Log.rbegin()[1].rfind("load Music/3.xm", 0), 0u);
    EXPECT_TRUE(w.Box.Errors.empty());
}

} // namespace
