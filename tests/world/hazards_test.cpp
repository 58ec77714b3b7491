#include "tests/world/sea_fixture.h"

#include "platform/random.h"
#include "world/hazards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using world_test::SeedDrawing;

namespace {

using Hazards = world_test::Sea;

TEST_F(Hazards, SawFishSpeedsUpWithAgeAndScalesItsStepWithTheMoveCount) {
    struct Step {
        std::int32_t Age;
        int MoveCount;
        std::int32_t Speed;
        double Moved;
    };
    const Step cases[] = {
        {0, 1, 0, 1.5}, {0, 1, 3, 4.5},    {15, 1, 0, 1.5},     {16, 2, 0, 3 + 1},
        {16, 2, 3, 7},  {31, 2, 0, 3 + 1}, {32, 1, 0, 1.5 + 2}, {160, 2, 8, 21},
    };
    for (const Step& c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.Age << ", n " << c.MoveCount);
        Clear();
        TPilaFish* fish = Make<TPilaFish>(500, 300);
        fish->Age = c.Age;
        W.G().Speed = c.Speed;
        Pass(c.MoveCount);
        EXPECT_DOUBLE_EQ(fish->X, 500 - c.Moved);
        EXPECT_EQ(fish->Y, 300);
        EXPECT_EQ(fish->Age, c.Age + c.MoveCount);
    }
}

// Age grows while play stands still, and with it the saw fish's step.
TEST_F(Hazards, SawFishAgesDuringAPause) {
    TPilaFish* fish = Make<TPilaFish>(500, 300);
    W.G().InPlay = false;
    for (int tick = 0; tick < 1000; ++tick)
        Pass();
    EXPECT_EQ(fish->X, 500);
    EXPECT_EQ(fish->Age, 1000);
    W.G().InPlay = true;
    Pass();
    EXPECT_DOUBLE_EQ(fish->X, 500 - 1.5 - 62);
}

// After a long pause one step can carry a saw fish from right of the abyss
// (X -200 to its picture's width) to wholly left of it. It is caught there as
// the abyss would catch it: a new saw fish comes in at X 860. A step that ends
// in the abyss leaves the catch to the abyss, in the next pass.
TEST_F(Hazards, ASawFishCarriedOverTheAbyssIsCaughtAsTheAbyssWouldCatchIt) {
    struct Case {
        const char* Name;
        std::int32_t Age;
        double Land; // X after the step, past the last X wholly left of the abyss
        bool Harmless;
        bool Sunk;
        int CaughtInPass; // 1: the pass of the step, 2: the next, 0: never
    };
    const Case cases[] = {
        {"a pause of 200 s", 20000, -500, false, false, 1},
        {"an hour's pause", 360000, -22000, false, false, 1},
        {"harmless", 20000, -500, true, false, 1},
        {"just past, its right edge at -200", 12800, 0, false, false, 1},
        {"a pixel short, in the abyss", 12800, 1, false, false, 2},
        {"the submarine sunk in the abyss", 20000, -500, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Clear();
        W.G().SunkInAbyss = c.Sunk;
        AddEdgeTriggers();
        TPilaFish* fish = Make<TPilaFish>(0, 300);
        fish->Age = c.Age;
        fish->CanCollide = !c.Harmless;
        // At Speed 0 and n 1 the step is 1.5 + Age / 16.
        const double land = -200 - fish->Width + c.Land;
        fish->X = land + 1.5 + c.Age / 16;
        ASSERT_GE(fish->X, -40) << "it starts right of the abyss";
        for (int pass = 1; pass <= 2; ++pass) {
            Pass();
            if (pass == 1) {
                EXPECT_DOUBLE_EQ(fish->X, land);
            }
            const bool caught = c.CaughtInPass != 0 && pass >= c.CaughtInPass;
            EXPECT_EQ(fish->IsDead(), caught) << "pass " << pass;
            EXPECT_EQ(Ever<TPilaFish>(), caught ? 2 : 1) << "pass " << pass;
        }
        if (c.CaughtInPass == 0) continue;
        TPilaFish* next = W.First<TPilaFish>();
        ASSERT_NE(next, nullptr);
        EXPECT_GE(next->X, 860 - 1.5) << "it came in from the right";
        EXPECT_GE(next->Y, 100);
        EXPECT_LE(next->Y, 500);
        W.G().SunkInAbyss = false;
    }
}

// The saw fish of level 2 paused on the screen for 200 s comes back in the
// rest of the level.
TEST(SawFish, AfterAPauseOf200SecondsItComesBackWithinTheLevel) {
    world_test::World w;
    w.StartGame();
    w.DrawNothing();
    w.F().NextLevel();
    w.RunFor(2100); // the level banner
    const auto onScreen = [&w] {
        for (TPilaFish* fish : w.SpritesOf<TPilaFish>())
            if (fish->X < 800 && fish->X + fish->Width > 0) return true;
        return false;
    };
    int waited = 0;
    while (!onScreen() && waited++ < 500)
        w.Ticks(1);
    ASSERT_TRUE(onScreen());
    w.F().FormKeyDown('P', 0);
    ASSERT_TRUE(w.G().Paused);
    w.Ticks(20000);
    w.F().FormKeyDown('P', 0);
    ASSERT_FALSE(w.G().Paused);
    int ticksOnScreen = 0;
    for (int tick = 0; tick < 2400; ++tick) {
        w.Ticks(1);
        ticksOnScreen += onScreen();
    }
    EXPECT_GT(ticksOnScreen, 0);
    EXPECT_EQ(w.F().Level, 2);
}

TEST_F(Hazards, SawFishAfterAnEndlessPauseNeitherWrapsNorOverflows) {
    TPilaFish* fish = Make<TPilaFish>(500, 300);
    fish->Age = std::numeric_limits<std::int32_t>::max() - 3;
    const int hugeLag = std::numeric_limits<int>::max();
    double lastX = fish->X;
    for (int pass = 0; pass < 5; ++pass) {
        Pass(hugeLag);
        W.F().GameFrame();
        EXPECT_EQ(fish->Age, std::numeric_limits<std::int32_t>::max());
        EXPECT_TRUE(std::isfinite(fish->X));
        EXPECT_LT(fish->X, lastX) << "it keeps flying left";
        lastX = fish->X;
    }
    const TRect bounds = fish->GetBounds();
    EXPECT_EQ(bounds.Left, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(bounds.Right, std::numeric_limits<std::int32_t>::min() + fish->Width);
}

// A harmless fish is armed again in the frame that finds it left of -100; the
// shark only left of -120. The world stands still, so X is where it was put.
TEST_F(Hazards, AHarmlessFishIsArmedAgainPastItsLine) {
    struct Case {
        const char* Kind;
        double X;
        bool Armed;
    };
    const Case cases[] = {
        {"easy", -100, false},  {"easy", -100.5, true}, {"pila", -100, false},
        {"pila", -100.5, true}, {"konek", -100, false}, {"konek", -100.5, true},
        {"skat", -100, false},  {"skat", -100.5, true}, {"shark", -100.5, false},
        {"shark", -110, false}, {"shark", -120, false}, {"shark", -120.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Kind << " at " << c.X);
        Clear();
        W.G().InPlay = false;
        const std::string kind = c.Kind;
        TFish* fish = kind == "easy"    ? static_cast<TFish*>(Make<TEasyFish>(0, 300))
                      : kind == "pila"  ? Make<TPilaFish>(0, 300)
                      : kind == "konek" ? Make<TKonekFish>(0, 300)
                      : kind == "skat"  ? static_cast<TFish*>(Make<TSkatFish>(0, 300))
                                        : Make<TSharkFish>(0, 300);
        fish->X = c.X;
        fish->CanCollide = false;
        Pass();
        EXPECT_EQ(fish->X, c.X);
        EXPECT_EQ(fish->CanCollide, c.Armed);
    }
}

TEST_F(Hazards, MineRisesOnceTheSubmarineIsNear) {
    struct Case {
        double CarX;
        double X;
        std::int32_t Draw; // of RandomBelow(3)
        bool Rises;
        double Rose;
    };
    const Case cases[] = {
        {20, 421, 1, false, 0},  {20, 420.5, 1, false, 0}, {20, 420, 0, true, 3.3},
        {20, 420, 1, true, 3.5}, {20, 100, 2, true, 3.7},  {420, 820, 1, true, 3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mine at " << c.X << ", draw " << c.Draw);
        Clear();
        TMina* mine = Make<TMina>();
        mine->X = c.X;
        mine->Y = 300;
        W.G().CarX = c.CarX;
        W.G().Speed = 4;
        RandSeed = SeedDrawing(3, c.Draw);
        Pass();
        EXPECT_DOUBLE_EQ(mine->X, c.X - 4 / 1.3 - (c.Rises ? 0.2 : 0));
        EXPECT_DOUBLE_EQ(mine->Y, 300 - c.Rose);
        EXPECT_EQ(mine->FrameSpeed, c.Rises ? 0.1 : 0);
    }
}

TEST_F(Hazards, MineAboveTheTopRemovesItself) {
    struct Case {
        double Y;
        std::int32_t Draw;
        bool Removed;
    };
    for (const Case& c : {Case{3, 1, true}, Case{3.5, 1, false}, Case{3.8, 2, false}}) {
        SCOPED_TRACE(c.Y);
        Clear();
        TMina* mine = Make<TMina>();
        mine->X = 100;
        mine->Y = c.Y;
        W.G().CarX = 20;
        RandSeed = SeedDrawing(3, c.Draw);
        Pass();
        EXPECT_EQ(mine->IsDead(), c.Removed);
    }
}

TEST_F(Hazards, SkateFiresABoltOnADrawOfSeventeenWhileArmed) {
    struct Case {
        std::int32_t Draw; // of RandomBelow(220)
        bool Armed;
        double X; // the skate's X and Y after its move
        double Y;
        double BoltX; // 0: no bolt
        double BoltY;
    };
    const Case cases[] = {
        {17, true, 300.5, 200.5, 290, 205}, // halves round to the even neighbour
        {17, true, 301.5, 201.5, 292, 207}, {17, true, 310.25, 150.75, 300, 156},
        {16, true, 300.5, 200.5, 0, 0},     {17, false, 300.5, 200.5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "draw " << c.Draw << (c.Armed ? "" : ", harmless"));
        Clear();
        TSkatFish* skate = Make<TSkatFish>(0, 0);
        // At speed 0 and age 0 the skate moves 1 left and 3 up when level with
        // the submarine.
        skate->X = c.X + 1;
        skate->Y = c.Y + 3;
        skate->CanCollide = c.Armed;
        W.G().CarY = c.Y + 3;
        RandSeed = SeedDrawing(220, c.Draw);
        Pass();
        EXPECT_DOUBLE_EQ(skate->X, c.X);
        EXPECT_DOUBLE_EQ(skate->Y, c.Y);
        TMolniaSkata* bolt = W.First<TMolniaSkata>();
        if (c.BoltX == 0) {
            EXPECT_EQ(bolt, nullptr);
            EXPECT_EQ(Played("bossMove"), 0);
            continue;
        }
        ASSERT_NE(bolt, nullptr);
        EXPECT_EQ(bolt->X, c.BoltX);
        EXPECT_EQ(bolt->Y, c.BoltY);
        EXPECT_EQ(Played("bossMove"), 1);
    }
}

// The bolt crosses the screen at 16 px a frame, whatever the speed, and goes
// once it is left of -10: the test comes before the move.
TEST_F(Hazards, BoltMovesSixteenPixelsAPassAndGoesLeftOfMinusTen) {
    struct Case {
        std::int32_t StartX;
        double AfterFirst;
        bool GoneAfterFirst;
        bool GoneAfterSecond;
    };
    for (const Case& c : {Case{100, 84, false, false}, Case{6, -10, false, false},
                          Case{-9, -25, false, true}, Case{-11, -27, true, true}}) {
        SCOPED_TRACE(c.StartX);
        Clear();
        W.G().Speed = 7;
        TMolniaSkata* bolt = Make<TMolniaSkata>(c.StartX, 200);
        EXPECT_EQ(bolt->Y, 205);
        Pass();
        EXPECT_EQ(bolt->X, c.AfterFirst);
        EXPECT_EQ(bolt->IsDead(), c.GoneAfterFirst);
        Pass();
        EXPECT_EQ(bolt->X, c.AfterFirst - 16);
        EXPECT_EQ(bolt->IsDead(), c.GoneAfterSecond);
    }
}

} // namespace
