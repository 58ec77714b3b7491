// The boss of every third level: its arrival, its moves, the torpedo hits that
// end it and the next level, and its rams.

#include "tests/world/world_fixture.h"
#include "world/boss.h"
#include "world/explosion.h"
#include "world/hud.h"
#include "world/submarine.h"
#include "world/torpedo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using world_test::SeedDrawing;

class Boss : public ::testing::Test {
  protected:
    void SetUp() override {
        W.StartGame();
        W.SoundsPlayed(); // none yet
    }
    void ReachLevel(int level) {
        while (W.F().Level < level)
            W.F().NextLevel();
    }
    // The level's distance is covered: the in-game frame brings the boss on.
    TBoss* BringOn() {
        W.G().Distance = W.G().LevelLength;
        W.F().GameFrame();
        return W.First<TBoss>();
    }
    // One tick's move pass, then the in-game frame.
    void Pass() {
        W.F().SpriteEngine.MoveAll(1);
        W.F().GameFrame();
    }

    world_test::World W;
};

TEST_F(Boss, ComesOnceWhenTheThirdLevelsDistanceIsCovered) {
    ReachLevel(3);
    W.G().BossHealth = -8; // what the last boss left
    W.G().Distance = W.G().LevelLength - 1;
    W.F().GameFrame();
    EXPECT_EQ(W.Count<TBoss>(), 0);

    TBoss* boss = BringOn();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(W.G().BossHealth, 100);
    EXPECT_TRUE(W.G().BossLevel);
    EXPECT_EQ(W.F().Level, 3);
    EXPECT_EQ(boss->X, 800);
    EXPECT_EQ(boss->Y, 240);
    EXPECT_EQ(boss->Z, 2);
    EXPECT_EQ(boss->Step, 3);
    EXPECT_EQ(boss->State, TBossState::bossEntering);
    EXPECT_EQ(W.Count<TBossHelthLine>(), 1);

    // The level goes on past its length with the one boss.
    for (int i = 0; i < 5; ++i)
        Pass();
    EXPECT_GT(W.G().Distance, W.G().LevelLength);
    EXPECT_EQ(W.Count<TBoss>(), 1);
    EXPECT_EQ(W.F().Level, 3);
}

// At speed 1 and Step 3 the boss comes in 1.3 pixels a pass: 800 - 1.3 x 154
// is the first position below 600.
TEST_F(Boss, TurnsToRisingOnItsHundredAndFiftyFourthPass) {
    ReachLevel(3);
    TBoss* boss = BringOn();
    W.Ticks(153);
    EXPECT_EQ(W.G().Speed, 1);
    EXPECT_EQ(boss->State, TBossState::bossEntering);
    EXPECT_NEAR(boss->X, 601.1, 1e-9);
    W.Ticks(1);
    EXPECT_EQ(boss->State, TBossState::bossRising);
    EXPECT_NEAR(boss->X, 599.8, 1e-9);
}

TEST_F(Boss, NineTorpedoHitsEndItAndStartLevelFourWithItsBonus) {
    ReachLevel(3);
    BringOn()->X = 500;
    W.F().Score = 0;
    const std::int32_t healthAfter[] = {88, 76, 64, 52, 40, 28, 16, 4, -8};
    for (int hit = 0; hit < 9; ++hit) {
        TBoss* boss = W.First<TBoss>();
        ASSERT_NE(boss, nullptr) << "hit " << hit + 1;
        auto* torpedo = TSprite::Create<TBuletSprite>(W.Root());
        torpedo->X = boss->X + 50;
        torpedo->Y = boss->Y + 50;
        if (hit == 8) {
            // The level bonus of the worked example: 4 torpedoes, health 61.
            W.G().GunsAmmo = 4;
            W.G().Health = 61;
        }
        W.SoundsPlayed();
        const int booms = W.Count<TBoomSprite>();
        W.F().SpriteEngine.MoveAll(1);
        EXPECT_EQ(W.G().BossHealth, healthAfter[hit]) << "hit " << hit + 1;
        EXPECT_TRUE(torpedo->IsDead());
        EXPECT_FALSE(W.G().TorpedoInFlight);
        if (hit < 8) {
            EXPECT_EQ(W.Count<TBoomSprite>(), booms + 1);
            EXPECT_EQ(W.F().Level, 3);
            EXPECT_EQ(W.SoundsPlayed(), std::vector<std::string>{"boom"});
            W.F().GameFrame();
        }
    }
    // Its death ends the level in the same pass.
    EXPECT_EQ(W.F().Level, 4);
    EXPECT_FALSE(W.G().BossLevel);
    EXPECT_EQ(W.Count<TBoss>(), 0);
    EXPECT_EQ(W.G().LevelLength, 9100);
    // Nine launches and nine hits, 1 + 10 each, then the bonus:
    // 8 (8400 long) + 4 torpedoes + 3 lives + 20 (61 / 3) + 4 (the new level).
    EXPECT_EQ(W.F().Score, 9 * 11 + 39);
    const auto sounds = W.SoundsPlayed();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "viva"), sounds.end());
    W.F().GameFrame();
    EXPECT_EQ(W.Count<TBoss>(), 0);
    EXPECT_EQ(W.Count<TBossHelthLine>(), 0);
}

TEST_F(Boss, LaterBossesAreFasterAndTakeLessFromEachHit) {
    struct Case {
        int Level, Step, Damage;
    };
    for (const Case c : {Case{6, 4, 11}, Case{9, 6, 10}, Case{12, 7, 9}, Case{15, 8, 8},
                         Case{24, 12, 5}, Case{30, 14, 3}, Case{60, 26, 3}}) {
        W.F().Level = c.Level;
        auto* boss = TSprite::Create<TBoss>(W.Root());
        W.G().BossHealth = 100;
        auto* torpedo = TSprite::Create<TBuletSprite>(W.Root());
        bool done = false;
        boss->HandleCollision(torpedo, done);
        EXPECT_EQ(boss->Step, c.Step) << "level " << c.Level;
        EXPECT_EQ(W.G().BossHealth, 100 - c.Damage) << "level " << c.Level;
        boss->Kill();
    }
}

// The boss patrols in the middle of the screen, out of the submarine's way.
class BossDraw : public Boss {
  protected:
    TBoss* Patrolling(int level, TBossState state) {
        ReachLevel(level);
        TBoss* boss = BringOn();
        boss->State = state;
        // Still coming in, it stays right of 600.
        boss->X = state == TBossState::bossEntering ? 700 : 300;
        boss->Y = 300;
        W.SoundsPlayed();
        return boss;
    }
    // The boss's next move, with its draw made to give `draw`.
    void MoveDrawing(TBoss* boss, int draw) {
        const int range = W.F().Level == 3 ? 168 : 167;
        W.FixedSeed(SeedDrawing(range, draw));
        boss->MoveFrame(1);
    }
};

TEST_F(BossDraw, ChargesOnTwentyThreeAndTracksOnTwelveFromLevelSix) {
    using S = TBossState;
    struct Case {
        int Level;
        S From;
        int Draw;
        S To;
    };
    // Sorted by level: the game only goes forward.
    const Case cases[] = {
        {3, S::bossRising, 23, S::bossCharging},   {3, S::bossSinking, 23, S::bossCharging},
        {3, S::bossEntering, 23, S::bossEntering}, {3, S::bossRetreating, 23, S::bossRetreating},
        {3, S::bossCharging, 23, S::bossCharging}, {3, S::bossRising, 12, S::bossRising},
        {3, S::bossSinking, 12, S::bossSinking},   {6, S::bossTracking, 23, S::bossCharging},
        {6, S::bossRising, 12, S::bossTracking},   {6, S::bossSinking, 12, S::bossTracking},
        {6, S::bossCharging, 12, S::bossCharging}, {6, S::bossRising, 22, S::bossRising},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "level " << c.Level << " state " << int(c.From) << " draw " << c.Draw);
        W.G().BossLevel = false;
        TBoss* boss = Patrolling(c.Level, c.From);
        MoveDrawing(boss, c.Draw);
        EXPECT_EQ(boss->State, c.To);
        const bool charged = c.To == S::bossCharging && c.From != S::bossCharging;
        EXPECT_EQ(W.SoundsPlayed(),
                  charged ? std::vector<std::string>{"bossMove"} : std::vector<std::string>{});
        // The charge runs left at once by Step.
        if (c.To == S::bossCharging) {
            EXPECT_EQ(boss->X, 300 - boss->Step);
        }
        boss->Kill();
    }
}

// A charge runs left by Step until X is below 80; then the boss retreats.
TEST_F(BossDraw, AChargeTurnsBackOnceBelowEighty) {
    using S = TBossState;
    struct Case {
        int Level; // Step 3 at level 3, 4 at level 6
        double From, To;
        S After;
    };
    const Case cases[] = {
        {3, 82, 79, S::bossRetreating},
        {3, 83, 80, S::bossCharging},
        {6, 84, 80, S::bossCharging},
        {6, 83, 79, S::bossRetreating},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.Level << " from " << c.From);
        W.G().BossLevel = false;
        TBoss* boss = Patrolling(c.Level, S::bossCharging);
        boss->X = c.From;
        MoveDrawing(boss, 0);
        EXPECT_EQ(boss->X, c.To);
        EXPECT_EQ(boss->State, c.After);
        boss->Kill();
    }
}

TEST_F(BossDraw, TrackingFollowsTheSubmarinesDepthWithinItsBounds) {
    struct Case {
        double Y, CarY, After;
    };
    for (const Case c :
         {Case{300, 120, 298}, Case{120, 300, 122}, Case{66, -1000, 65}, Case{449, 2000, 450}}) {
        TBoss* boss = Patrolling(6, TBossState::bossTracking);
        boss->Y = c.Y;
        W.G().CarY = c.CarY;
        MoveDrawing(boss, 0);
        EXPECT_DOUBLE_EQ(boss->Y, c.After) << c.Y << " towards " << c.CarY;
        EXPECT_EQ(boss->State, TBossState::bossTracking);
    }
}

TEST_F(BossDraw, StandsStillOutOfPlayButStillDies) {
    TBoss* boss = Patrolling(3, TBossState::bossRising);
    W.G().InPlay = false;
    MoveDrawing(boss, 23);
    EXPECT_EQ(boss->State, TBossState::bossRising);
    EXPECT_EQ(boss->Y, 300);
    W.G().BossHealth = 0;
    boss->MoveFrame(1);
    EXPECT_EQ(W.F().Level, 4);
    EXPECT_TRUE(boss->IsDead());
}

// A ram: the submarine laid over the boss, the world stopped so that only the
// ram moves the boss.
TEST_F(BossDraw, ARamCostsTwentyFiveAndPushesFiveUnlessTheShieldIsOn) {
    struct Case {
        const char* Name;
        bool Shield, Invulnerable;
        std::int32_t Health, HealthAfter;
        double Push;
        const char* Sound;
        TBossState After;
    };
    const Case cases[] = {
        {"plain", false, false, 100, 75, 5, "boom_stena", TBossState::bossRetreating},
        {"invulnerable", false, true, 100, 100, 5, "boom_stena", TBossState::bossRetreating},
        {"shield", true, false, 100, 100, 0, nullptr, TBossState::bossRising},
        {"shield and invulnerable", true, true, 40, 40, 0, nullptr, TBossState::bossRising},
        {"down to 1", false, false, 26, 1, 5, "boom_stena", TBossState::bossRetreating},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        W.G().BossLevel = false;
        TBoss* boss = Patrolling(3, TBossState::bossRising);
        TCarSprite* car = W.First<TCarSprite>();
        car->X = boss->X + 20;
        car->Y = boss->Y + 30;
        W.G().InPlay = false;
        W.G().ShieldActive = c.Shield;
        W.G().Invulnerable = c.Invulnerable;
        W.G().Health = c.Health;
        const int booms = W.Count<TBoomSprite>();
        boss->MoveFrame(1);
        EXPECT_EQ(W.G().Health, c.HealthAfter);
        EXPECT_EQ(boss->X, 300 + c.Push);
        EXPECT_EQ(boss->State, c.After);
        EXPECT_EQ(W.SoundsPlayed(),
                  c.Sound ? std::vector<std::string>{c.Sound} : std::vector<std::string>{});
        EXPECT_EQ(W.Count<TBoomSprite>(), booms + (c.Sound ? 1 : 0));
        if (c.Sound) {
            TBoomSprite* boom = W.SpritesOf<TBoomSprite>().back();
            EXPECT_EQ(boom->X, car->X + 10);
            EXPECT_EQ(boom->Y, car->Y);
        }
        // A ram in every frame of the overlap.
        if (c.Sound && !c.Invulnerable && c.HealthAfter > 25) {
            boss->MoveFrame(1);
            EXPECT_EQ(W.G().Health, c.HealthAfter - 25);
            EXPECT_EQ(boss->X, 310);
        }
        W.G().ShieldActive = false;
        boss->Kill();
    }
}

// The last health goes: the submarine is rebuilt with a new boss, whose health
// is what the old one had left.
TEST_F(BossDraw, ARamThatTakesTheLastHealthRebuildsTheFight) {
    TBoss* boss = Patrolling(3, TBossState::bossRising);
    W.G().BossHealth = 40;
    TCarSprite* car = W.First<TCarSprite>();
    car->X = boss->X + 20;
    car->Y = boss->Y + 30;
    W.G().Invulnerable = false;
    W.G().Health = 25;
    const int lives = W.G().Lives;
    boss->MoveFrame(1);
    EXPECT_EQ(W.SoundsPlayed().front(), "boom");
    EXPECT_EQ(W.G().Lives, lives - 1);
    EXPECT_EQ(W.G().Health, 100);
    EXPECT_TRUE(boss->IsDead());
    EXPECT_EQ(boss->State, TBossState::bossRetreating);
    TBoss* next = W.First<TBoss>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, boss);
    EXPECT_EQ(next->X, 800);
    EXPECT_EQ(W.G().BossHealth, 40);
    EXPECT_TRUE(W.G().BossLevel);
    EXPECT_EQ(W.F().Level, 3);
}

} // namespace
