// While the game is paused or its quit dialog is open, the boss still takes
// torpedo hits and still rams. A life lost that way, or a level won that way
// and its banner ending, leaves the world stopped until the player resumes.

#include "tests/world/world_fixture.h"

#include "platform/keys.h"
#include "world/boss.h"
#include "world/hazards.h"
#include "world/submarine.h"

#include <gtest/gtest.h>

namespace {

using world_test::World;

TEST(PauseRules, ALifeLostOrALevelWonUnderAPauseOrTheDialogLeavesTheWorldStopped) {
    struct Case {
        const char* Name;
        int StopKey;
        bool Ram; // else the last torpedo hit on the boss
    };
    const Case cases[] = {
        {"paused, rammed", 'P', true},
        {"paused, boss killed", 'P', false},
        {"quit dialog, rammed", vk::Escape, true},
        {"quit dialog, boss killed", vk::Escape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        World w;
        w.StartGame();
        w.FixedSeed(0); // the boss never charges, nothing spawns
        w.F().NextLevel();
        w.F().NextLevel();
        w.F().Timer_Level.SetEnabled(false);
        TGameState& g = w.G();
        g.Distance = g.LevelLength;
        w.Ticks(1);
        TBoss* boss = w.First<TBoss>();
        ASSERT_NE(boss, nullptr);
        w.F().SpriteEngine.KillAllOf<TFish>();
        boss->State = TBossState::bossRising;
        boss->Y = g.CarY - 40;
        if (c.Ram) {
            // Over the submarine, which has 25 health left.
            boss->X = g.CarX + 20;
            g.Invulnerable = false;
            g.Health = 25;
        } else {
            // Just right of the submarine, on the line of a torpedo fired now.
            boss->X = g.CarX + 70;
            g.BossHealth = 4;
            g.GunsActive = true;
            g.GunsAmmo = 5;
            w.F().FormKeyDown(vk::Control, ssCtrl);
            ASSERT_TRUE(g.TorpedoInFlight);
        }
        w.F().FormKeyDown(c.StopKey, 0);
        ASSERT_FALSE(g.InPlay);

        w.Ticks(1);
        if (c.Ram) {
            EXPECT_EQ(g.Lives, 2);
            EXPECT_EQ(w.F().Level, 3);
        } else {
            EXPECT_EQ(w.F().Level, 4);
            EXPECT_TRUE(w.F().Timer_Level.Enabled());
        }
        EXPECT_FALSE(g.InPlay) << "the new scene waits";

        const TCarSprite* car = w.First<TCarSprite>();
        const double carY = car->Y;
        const std::int32_t distance = g.Distance;
        w.RunFor(2100);
        EXPECT_FALSE(w.F().Timer_Level.Enabled());
        EXPECT_FALSE(g.InPlay) << "nor does the banner's end start it";
        EXPECT_EQ(car->Y, carY);
        EXPECT_EQ(g.Distance, distance);
        if (c.StopKey == 'P') {
            EXPECT_TRUE(g.Paused);
            w.F().FormKeyDown('P', 0);
            EXPECT_TRUE(g.InPlay) << "the pause key resumes";
        } else {
            EXPECT_TRUE(w.F().GameMainExit.Checked) << "the dialog is still open";
        }
    }
}

} // namespace
