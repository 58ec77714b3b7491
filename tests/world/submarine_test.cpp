// The submarine: the speed model, the clamps, the boss-level steering and the
// damage table, each on a scene of the submarine and what it meets.

#include "tests/world/world_fixture.h"

#include "world/explosion.h"
#include "world/hazards.h"
#include "world/submarine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

using world_test::World;

// A started game whose scene is replaced by a lone submarine at (20, 300), in
// play at Speed 0 with fresh counters.
class Submarine : public ::testing::Test {
  protected:
    void SetUp() override {
        W.StartGame();
        W.F().Timer_Level.SetEnabled(false);
        W.F().SpriteEngine.FreeAll();
        Car = TSprite::Create<TCarSprite>(W.Root());
        Car->Y = 300;
        TGameState& g = W.G();
        g.InPlay = true;
        g.Speed = 0;
        g.SpeedTicks = 0;
        g.BrakeAccum = 0;
        g.Stalled = false;
        g.Invulnerable = true;
        g.BossLevel = false;
    }
    // One move pass at the lag count 1, as one tick moves the world.
    void Step(int times = 1) {
        for (int i = 0; i < times; ++i)
            W.F().SpriteEngine.MoveAll(1);
    }
    // The frame (1, 2, ...) at which the condition first holds, or 0.
    int FrameWhen(const std::function<bool()>& condition, int limit = 1000) {
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (condition()) return frame;
        }
        return 0;
    }

    World W;
    TCarSprite* Car = nullptr;
};

TEST_F(Submarine, HoldingRightSpeedsUpEvery32FramesAndEndsInvulnerabilityPastSpeed2) {
    W.Hold(PhysicalKey::Right);
    W.F().DXInput.PollInput();
    TGameState& g = W.G();
    EXPECT_EQ(FrameWhen([&] { return g.Speed == 1; }), 32);
    int frame = 32;
    frame += FrameWhen([&] { return !g.Invulnerable; });
    EXPECT_EQ(frame, 97) << "the step after Speed becomes 3";
    frame += FrameWhen([&] { return g.Speed == 8; });
    EXPECT_EQ(frame, 256);
    Step(100);
    EXPECT_EQ(g.Speed, 8) << "MaxSpeed holds";
    EXPECT_EQ(Car->X, 20) << "off the boss level the submarine keeps X 20";
}

TEST_F(Submarine, HoldingLeftBrakesAStepEveryTenFramesDownToZero) {
    TGameState& g = W.G();
    g.Speed = 8;
    W.Hold(PhysicalKey::Left);
    W.F().DXInput.PollInput();
    EXPECT_EQ(FrameWhen([&] { return g.Speed == 7; }), 10);
    EXPECT_EQ(10 + FrameWhen([&] { return g.Speed == 0; }), 80);
    Step(50);
    EXPECT_EQ(g.Speed, 0);
}

TEST_F(Submarine, VerticalKeysByTheSpeedAndTheClampsOfThePlayArea) {
    struct Case {
        const char* Keys;
        double Move; // per frame at Speed 5
    };
    const Case cases[] = {{"down", 1.7}, {"up", -1.5}, {"both", 0.2}, {"none", 0.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keys);
        const std::string keys = c.Keys;
        W.ReleaseAll();
        W.Hold(PhysicalKey::S, keys == "down" || keys == "both");
        W.Hold(PhysicalKey::W, keys == "up" || keys == "both");
        W.F().DXInput.PollInput();
        W.G().Speed = 5;
        W.G().SpeedTicks = 0;
        Car->Y = 300;
        Step();
        EXPECT_NEAR(Car->Y, 300 + c.Move, 1e-9);
        EXPECT_DOUBLE_EQ(W.G().CarY, Car->Y);
    }
    // Held far enough, the submarine stops at 70 and at 520.
    W.ReleaseAll();
    W.Hold(PhysicalKey::W);
    W.F().DXInput.PollInput();
    Step(300);
    EXPECT_EQ(Car->Y, 70);
    W.ReleaseAll();
    W.Hold(PhysicalKey::S);
    W.F().DXInput.PollInput();
    W.G().Stalled = true;
    Step(1);
    EXPECT_EQ(Car->Y, 70) << "a stalled submarine ignores the down key";
    W.ReleaseAll();
    W.F().DXInput.PollInput();
    Step(1200);
    EXPECT_EQ(Car->Y, 520) << "it sinks 0.4 px a frame";
    EXPECT_FALSE(W.G().Stalled) << "the floor ends a stall";
}

TEST_F(Submarine, SpeedIsClampedToMinusFourAndEight) {
    for (auto [before, after] : {std::pair{12, 8}, std::pair{-9, -4}, std::pair{-4, -4}}) {
        W.G().Speed = before;
        W.G().SpeedTicks = 0;
        Step();
        EXPECT_EQ(W.G().Speed, after) << before;
    }
}

TEST_F(Submarine, OnTheBossLevelTheKeysMoveItAndSpeedStaysOne) {
    TGameState& g = W.G();
    g.BossLevel = true;
    Car->X = 300;
    W.Hold(PhysicalKey::Right);
    W.F().DXInput.PollInput();
    Step();
    EXPECT_DOUBLE_EQ(Car->X, 303) << "2.0 plus Speed 1";
    EXPECT_EQ(g.Speed, 1);
    W.ReleaseAll();
    W.Hold(PhysicalKey::Left);
    W.F().DXInput.PollInput();
    Step();
    EXPECT_DOUBLE_EQ(Car->X, 301.2) << "1.8 back";
    W.ReleaseAll();
    W.Hold(PhysicalKey::W);
    W.F().DXInput.PollInput();
    const double y = Car->Y;
    Step();
    EXPECT_NEAR(Car->Y, y - 2.8, 1e-9);

    // With no key it drifts right 1 px a frame until the counter passes 30,
    // then the stall step takes the pixel back each frame.
    W.ReleaseAll();
    W.F().DXInput.PollInput();
    g.SpeedTicks = 0;
    Car->X = 300;
    Step(31);
    EXPECT_DOUBLE_EQ(Car->X, 331);
    Step(10);
    EXPECT_DOUBLE_EQ(Car->X, 331) << "it keeps its place";
    EXPECT_TRUE(g.Stalled);
    // The right edge of the boss level.
    W.Hold(PhysicalKey::Right);
    W.F().DXInput.PollInput();
    Step(200);
    EXPECT_EQ(Car->X, 680);
}

TEST_F(Submarine, PausedItHoldsStillAndOutOfPlayItOnlyBlinks) {
    TGameState& g = W.G();
    W.Hold(PhysicalKey::S);
    W.F().DXInput.PollInput();
    g.Paused = true;
    g.InPlay = false;
    g.BlinkTicks = 20;
    Step();
    EXPECT_EQ(Car->Y, 300);
    EXPECT_TRUE(Car->Visible) << "no blink while paused";
    g.Paused = false;
    Step();
    EXPECT_EQ(Car->Y, 300);
    EXPECT_FALSE(Car->Visible) << "out of play it blinks";
    EXPECT_EQ(g.BlinkTicks, 1);
}

// One row of the damage table: the submarine at Speed `Speed` touches a hazard.
struct DamageCase {
    const char* Name;
    std::function<TSprite*(World&)> Make;
    int Speed;
    bool Invulnerable;
    int HealthAfter;
    int SpeedAfter;
    const char* Sound; // "" for none
    bool HazardKilled;
    bool HazardHarmless;
    int Explosions;
};

template <class T> std::function<TSprite*(World&)> At(double x, double y) {
    return [x, y](World& w) {
        TSprite* s;
        if constexpr (std::is_constructible_v<T, TSprite*, std::int32_t, std::int32_t>)
            s = TSprite::Create<T>(w.Root(), std::int32_t(x), std::int32_t(y));
        else
            s = TSprite::Create<T>(w.Root());
        s->X = x;
        s->Y = y;
        return s;
    };
}

TEST_F(Submarine, TheDamageTableRowByRow) {
    const DamageCase cases[] = {
        {"mine", At<TMina>(30, 300), 4, false, 75, 2, "boom_stena", true, false, 1},
        {"rock", At<TBigRock>(30, 300), 4, false, 80, 2, "boom_stena", false, false, 0},
        {"bolt at 8", At<TMolniaSkata>(30, 300), 8, false, 90, 8, "bossMove", true, false, 0},
        {"shark at 8", At<TSharkFish>(30, 300), 8, false, 71, 6, "boom_stena", false, true, 0},
        {"saw fish at 1", At<TPilaFish>(30, 300), 1, false, 93, 0, "boom_stena", false, true, 0},
        {"seahorse at 3", At<TKonekFish>(30, 300), 3, false, 89, 1, "boom_stena", false, true, 0},
        {"skate at 5", At<TSkatFish>(30, 300), 5, false, 85, 3, "boom_stena", false, true, 0},
        {"invulnerable mine", At<TMina>(30, 300), 2, true, 100, 0, "boom_stena", true, false, 1},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        W.F().SpriteEngine.FreeAll();
        Car = TSprite::Create<TCarSprite>(W.Root());
        Car->Y = 300;
        TGameState& g = W.G();
        g.Health = 100;
        g.Speed = c.Speed;
        g.SpeedTicks = 0;
        g.Invulnerable = c.Invulnerable;
        TSprite* hazard = c.Make(W);
        const double rockY = hazard->Y, rockX = hazard->X;
        W.Mixer.Log.clear();
        Step();
        EXPECT_EQ(g.Health, c.HealthAfter);
        EXPECT_EQ(g.Speed, c.SpeedAfter);
        const auto sounds = W.SoundsPlayed();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), c.Sound), sounds.end());
        EXPECT_EQ(hazard->IsDead(), c.HazardKilled);
        EXPECT_EQ(!hazard->CanCollide, c.HazardHarmless);
        EXPECT_EQ(W.Count<TBoomSprite>(), c.Explosions);
        if (dynamic_cast<TBigRock*>(hazard)) {
            EXPECT_EQ(hazard->Y, rockY + 70);
            EXPECT_DOUBLE_EQ(hazard->X, rockX + 10 - c.SpeedAfter / 1.3) << "then it scrolls";
        }
    }
}

TEST_F(Submarine, OnlyAVisibleEasyFishOfAnArmedRowHurtsAndBringsTheNextRow) {
    struct Case {
        bool Armed, Visible, Shield;
        int HealthAfter;
        int NewFish;
    };
    for (Case c : {Case{true, true, false, 93, 7}, Case{false, true, false, 100, 0},
                   Case{true, false, false, 100, 0}, Case{true, true, true, 100, 0}}) {
        SCOPED_TRACE(testing::Message() << c.Armed << c.Visible << c.Shield);
        W.F().SpriteEngine.FreeAll();
        Car = TSprite::Create<TCarSprite>(W.Root());
        Car->Y = 300;
        TGameState& g = W.G();
        g.Health = 100;
        g.Speed = 2;
        g.SpeedTicks = 0;
        g.Invulnerable = false;
        g.EasyRowArmed = c.Armed;
        g.ShieldActive = c.Shield;
        auto* fish = TSprite::Create<TEasyFish>(W.Root(), 40, 310);
        fish->Visible = c.Visible;
        Step();
        EXPECT_EQ(g.Health, c.HealthAfter);
        EXPECT_EQ(W.Count<TEasyFish>() - 1, c.NewFish);
        if (c.NewFish) {
            EXPECT_FALSE(g.EasyRowArmed);
            EXPECT_FALSE(fish->CanCollide);
            double least = 1e9, most = -1e9;
            for (TEasyFish* f : W.SpritesOf<TEasyFish>())
                if (f != fish) {
                    least = std::min(least, f->X);
                    most = std::max(most, f->X);
                }
            // The row stands 200 px ahead of the submarine at X 20.
            EXPECT_EQ(least, 1020);
            EXPECT_EQ(most, 1105);
        } else {
            EXPECT_TRUE(fish->CanCollide);
        }
        g.ShieldActive = false;
    }
}

TEST_F(Submarine, TheLastHealthEndsTheLifeAndASecondHazardMeetsTheNewScene) {
    TGameState& g = W.G();
    g.Health = 20;
    g.Speed = 4;
    g.Invulnerable = false;
    W.F().Level = 1;
    g.Lives = 3;
    auto* mine = TSprite::Create<TMina>(W.Root());
    mine->X = 30;
    mine->Y = 300;
    auto* shark = TSprite::Create<TSharkFish>(W.Root(), 30, 300);
    Step();
    EXPECT_EQ(g.Lives, 2);
    EXPECT_EQ(W.Count<TCarSprite>(), 1) << "a new submarine in the new scene";
    EXPECT_EQ(g.Health, 100) << "the shark met a fresh, invulnerable submarine";
    EXPECT_FALSE(shark->CanCollide);
    EXPECT_EQ(W.Count<TBoomSprite>(), 0) << "the explosions went with the old scene";
    EXPECT_TRUE(mine->IsDead());
}

// A saw fish at Speed 0 takes 5: from 5 the hull is empty and the life goes.
TEST_F(Submarine, AHitThatLeavesHealthAtExactlyZeroEndsTheLife) {
    struct Case {
        int Health;
        int Lives;
        bool LifeLost;
    };
    for (const Case c : {Case{5, 3, true}, Case{6, 3, false}, Case{4, 3, true}}) {
        SCOPED_TRACE(c.Health);
        W.F().SpriteEngine.FreeAll();
        Car = TSprite::Create<TCarSprite>(W.Root());
        Car->Y = 300;
        TGameState& g = W.G();
        W.F().Level = 1;
        g.Lives = c.Lives;
        g.Health = c.Health;
        g.Speed = 0;
        g.Invulnerable = false;
        TSprite::Create<TPilaFish>(W.Root(), 30, 300);
        W.SoundsPlayed();
        Step();
        const auto sounds = W.SoundsPlayed();
        const auto played = [&sounds](const char* name) {
            return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
        };
        EXPECT_EQ(played("boom"), c.LifeLost);
        EXPECT_EQ(played("boom_stena"), !c.LifeLost);
        EXPECT_EQ(g.Lives, c.LifeLost ? c.Lives - 1 : c.Lives);
        EXPECT_EQ(g.Health, c.LifeLost ? 100 : c.Health - 5);
        EXPECT_EQ(Car->IsDead(), c.LifeLost) << "the scene is rebuilt";
        EXPECT_EQ(W.Count<TCarSprite>(), 1);
    }
}

// FrameSpeed := 1 / (7 - RoundHalfEven(Speed / 2)), halves to the even side.
TEST_F(Submarine, TheAnimationRunsFasterWithTheSpeed) {
    const double frameSpeed[] = {1.0 / 7, 1.0 / 7, 1.0 / 6, 1.0 / 5, 1.0 / 5,
                                 1.0 / 5, 1.0 / 4, 1.0 / 3, 1.0 / 3};
    for (int speed = 0; speed <= 8; ++speed) {
        W.G().Speed = speed;
        W.G().SpeedTicks = 0; // no coasting step in this frame
        Step();
        ASSERT_EQ(W.G().Speed, speed);
        EXPECT_DOUBLE_EQ(Car->FrameSpeed, frameSpeed[speed]) << "Speed " << speed;
    }
}

TEST_F(Submarine, ALagCountSpeedsUpOnlyTheAnimation) {
    W.Hold(PhysicalKey::S);
    W.F().DXInput.PollInput();
    W.G().Speed = 5;
    W.F().SpriteEngine.MoveAll(3);
    EXPECT_NEAR(Car->Y, 301.7, 1e-9);
    EXPECT_NEAR(Car->FramePos, 3 * 0.2, 1e-9) << "the first step runs at the creation speed";
}

} // namespace
