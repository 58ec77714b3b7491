// The boss worn down by torpedoes fired with Ctrl through the window's keys:
// its health after every hit at levels 3, 6, 9 and 12, and the next level in
// the tick of the hit that empties it.

#include "tests/world/world_fixture.h"

#include "world/boss.h"
#include "world/hazards.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using world_test::World;

TEST(BossTorpedoHits, EachHitTakesThreePlusTenLessAThirdOfTheLevel) {
    struct Case {
        int Level;
        std::vector<std::int32_t> HealthAfter;
    };
    // 100 less 3 + (10 - RoundHalfEven(Level / 3)) a hit, until 0 or below.
    const Case cases[] = {
        {3, {88, 76, 64, 52, 40, 28, 16, 4, -8}},
        {6, {89, 78, 67, 56, 45, 34, 23, 12, 1, -10}},
        {9, {90, 80, 70, 60, 50, 40, 30, 20, 10, 0}},
        {12, {91, 82, 73, 64, 55, 46, 37, 28, 19, 10, 1, -8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        World w;
        w.StartGame();
        // Every draw gives 0: the boss never charges or tracks, nothing spawns.
        w.FixedSeed(0);
        while (w.F().Level < c.Level)
            w.F().NextLevel();
        w.G().Distance = w.G().LevelLength;
        w.Ticks(1);
        TBoss* boss = w.First<TBoss>();
        ASSERT_NE(boss, nullptr);
        ASSERT_EQ(w.G().BossHealth, 100);
        // Only the boss stands in the torpedoes' way.
        w.F().SpriteEngine.KillAllOf<TFish>();
        w.G().GunsActive = true;
        w.G().GunsAmmo = 20;

        for (std::size_t hit = 0; hit < c.HealthAfter.size(); ++hit) {
            SCOPED_TRACE(testing::Message() << "hit " << hit + 1);
            // The boss waits on the torpedo's line, out of the submarine's reach.
            boss->State = TBossState::bossRising;
            boss->X = 300;
            boss->Y = w.G().CarY - 40;
            w.Video.PushKey(vk::Control, ssCtrl);
            const std::int32_t before = w.G().BossHealth;
            for (int tick = 0; tick < 30 && w.G().BossHealth == before; ++tick)
                w.Ticks(1);
            ASSERT_EQ(w.G().BossHealth, c.HealthAfter[hit]);
            const bool last = hit + 1 == c.HealthAfter.size();
            EXPECT_EQ(w.F().Level, last ? c.Level + 1 : c.Level);
            EXPECT_EQ(w.G().BossLevel, !last);
        }
        EXPECT_EQ(w.Count<TBoss>(), 0);
        EXPECT_EQ(w.G().GunsAmmo, 0) << "the next level's scene takes the launcher";
    }
}

} // namespace
