// The scenery: the two scrolling layers and the life on the sea floor.

#include "tests/world/world_fixture.h"
#include "world/scenery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using world_test::SeedDrawing;

// The draws RandomBelow makes from a seed, by the generator's published formula.
std::vector<std::int32_t> DrawsFrom(std::uint32_t seed, const std::vector<std::int32_t>& ranges) {
    std::vector<std::int32_t> draws;
    for (const std::int32_t n : ranges) {
        seed = seed * 134775813u + 1u;
        draws.push_back(std::int32_t((std::uint64_t(std::uint32_t(n)) * seed) >> 32));
    }
    return draws;
}

class Scenery : public ::testing::Test {
  protected:
    void SetUp() override { W.StartGame(); }
    world_test::World W;
};

TEST_F(Scenery, TheTwoLayersScrollAtHalfAndTwoThirdsOfTheSpeed) {
    // The rebuild makes them first, far layer first.
    auto* far = dynamic_cast<TScrollBackground*>(W.Root()->Children()[0].get());
    auto* near = dynamic_cast<TScrollBackground2*>(W.Root()->Children()[1].get());
    ASSERT_TRUE(far && near);
    EXPECT_EQ(far->Picture->Name, "background2");
    EXPECT_EQ(near->Picture->Name, "back");
    EXPECT_EQ(far->Z, 0);
    EXPECT_EQ(near->Z, 50);
    EXPECT_TRUE(far->Tiled && near->Tiled);
    EXPECT_FALSE(far->CanCollide || near->CanCollide);

    struct Case {
        std::int32_t Speed;
        bool InPlay;
        double Far, Near;
    };
    for (const Case c : {Case{8, true, -4, -8 / 1.5}, Case{3, true, -1.5, -2}, Case{0, true, 0, 0},
                         Case{-1, true, 0.5, 1 / 1.5}, Case{8, false, 0, 0}}) {
        far->X = 0;
        near->X = 0;
        W.G().Speed = c.Speed;
        W.G().InPlay = c.InPlay;
        far->MoveFrame(1);
        near->MoveFrame(1);
        EXPECT_DOUBLE_EQ(far->X, c.Far) << c.Speed;
        EXPECT_DOUBLE_EQ(near->X, c.Near) << c.Speed;
    }
}

// The first draw of 4 picks a rock (1 to 3) or seaweed (0); a rock's picture
// and depth come from the next two draws.
TEST_F(Scenery, RocksComeThreeTimesInFourAndSeaweedOnceInFour) {
    for (std::uint32_t seed : {1u, 2u, 3u, 77u, 1234u, 99999u, SeedDrawing(4, 0), SeedDrawing(4, 1),
                               SeedDrawing(4, 2), SeedDrawing(4, 3)}) {
        const auto draws = DrawsFrom(seed, {4, 4, 20});
        W.FixedSeed(seed);
        auto* s = TSprite::Create<TRocksMassovka>(W.Root());
        EXPECT_EQ(s->X, 1000);
        if (draws[0] != 0) {
            EXPECT_EQ(s->Picture->Name, "rock" + std::to_string(draws[1] + 1)) << seed;
            EXPECT_EQ(s->Y, 560 + draws[2]) << seed;
            EXPECT_EQ(s->Z, 1);
            EXPECT_EQ(s->FrameSpeed, 0);
        } else {
            EXPECT_EQ(s->Picture->Name, "vodorosl") << seed;
            EXPECT_EQ(s->Y, 495);
            EXPECT_EQ(s->Z, 6);
            EXPECT_TRUE(s->FrameLooped);
            EXPECT_DOUBLE_EQ(s->FrameSpeed, 1.0 / 15);
        }
        EXPECT_EQ(s->Width, s->Picture->FrameWidth);
        EXPECT_EQ(s->Height, s->Picture->FrameHeight);
    }
}

TEST_F(Scenery, CrabsAndSnailsMoveAlongTheFloor) {
    const std::uint32_t seed = 4242;
    const auto draws = DrawsFrom(seed, {15, 10});
    W.FixedSeed(seed);
    auto* crab = TSprite::Create<TCrab>(W.Root());
    auto* snail = TSprite::Create<TUlitka>(W.Root());
    auto* rock = TSprite::Create<TRocksMassovka>(W.Root());
    EXPECT_EQ(crab->X, -30);
    EXPECT_EQ(crab->Y, 545 + draws[0]);
    EXPECT_EQ(crab->Z, 3);
    EXPECT_EQ(crab->FrameSpeed, 0.125);
    EXPECT_EQ(snail->X, 810);
    EXPECT_EQ(snail->Y, 550 + DrawsFrom(seed, {10})[0]);
    EXPECT_EQ(snail->Z, 3);
    EXPECT_DOUBLE_EQ(snail->FrameSpeed, 0.1);

    struct Case {
        std::int32_t Speed;
        bool InPlay;
        double Crab, Snail, Rock;
    };
    for (const Case c :
         {Case{6, true, 0.44, -5, -6 / 1.3}, Case{0, true, 0.4, -1, 0},
          Case{-1, true, 0.4 - 1 / 150.0, -1 + 1 / 1.5, 1 / 1.3}, Case{6, false, 0, 0, 0}}) {
        crab->X = 100;
        snail->X = 100;
        rock->X = 100;
        W.G().Speed = c.Speed;
        W.G().InPlay = c.InPlay;
        const double frame = crab->FramePos;
        for (TSprite* s : {static_cast<TSprite*>(crab), static_cast<TSprite*>(snail),
                           static_cast<TSprite*>(rock)})
            s->MoveFrame(1);
        EXPECT_NEAR(crab->X - 100, c.Crab, 1e-12) << c.Speed;
        EXPECT_NEAR(snail->X - 100, c.Snail, 1e-12) << c.Speed;
        EXPECT_NEAR(rock->X - 100, c.Rock, 1e-12) << c.Speed;
        EXPECT_NE(crab->FramePos, frame); // it animates in play or not
    }
}

// The crab goes once past 810, the snail once past -200; a rock never goes by
// itself. Out of play too.
TEST_F(Scenery, EachKindIsRemovedPastItsThreshold) {
    W.G().InPlay = false;
    struct Case {
        TImageSprite* Sprite;
        double Kept, Removed;
    };
    const Case cases[] = {
        {TSprite::Create<TCrab>(W.Root()), 810, 810.001},
        {TSprite::Create<TUlitka>(W.Root()), -200, -200.001},
        {TSprite::Create<TRocksMassovka>(W.Root()), -100000, 100000},
    };
    for (const Case& c : cases) {
        c.Sprite->X = c.Kept;
        c.Sprite->MoveFrame(1);
        EXPECT_FALSE(c.Sprite->IsDead()) << c.Kept;
        c.Sprite->X = c.Removed;
        c.Sprite->MoveFrame(1);
        EXPECT_EQ(c.Sprite->IsDead(), !dynamic_cast<TRocksMassovka*>(c.Sprite)) << c.Removed;
    }
}

} // namespace
