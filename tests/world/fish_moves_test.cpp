// The moves of the seahorse, the shark, the skate and the easy fish: where each
// stands after a number of passes, worked out by hand from its move.

#include "tests/world/sea_fixture.h"

#include "platform/random.h"
#include "world/hazards.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using FishMoves = world_test::Sea;

template <class T> TFish* Spawn(TSprite* root, std::int32_t x, std::int32_t y) {
    return TSprite::Create<T>(root, x, y);
}

// The seed whose next two draws give RandomBelow(2) = a, then RandomBelow(3) =
// b, by the generator's published formula.
std::uint32_t SeedForEasyDraws(int a, int b) {
    for (std::uint32_t s = 0;; ++s) {
        std::uint32_t seed = s * 134775813u + 1u;
        const int first = int((2ull * seed) >> 32);
        seed = seed * 134775813u + 1u;
        const int second = int((3ull * seed) >> 32);
        if (first == a && second == b) return s;
    }
}

TEST_F(FishMoves, EachKindStandsWhereItsMoveTakesIt) {
    struct Case {
        const char* Name;
        TFish* (*Make)(TSprite*, std::int32_t, std::int32_t);
        double Y;
        std::int32_t Speed;
        double CarY;
        std::int32_t Age;
        int MoveCount;
        int Passes;
        int A, B; // the easy fish's two draws
        double XAfter, YAfter;
    };
    // Every fish starts at X 500.
    const Case cases[] = {
        // Seahorse: X - Speed / 1.5 - 2.5, whatever the move count.
        {"seahorse at 3", Spawn<TKonekFish>, 300, 3, 0, 0, 1, 10, 0, 0, 455, 300},
        {"seahorse in reverse", Spawn<TKonekFish>, 300, -4, 0, 0, 1, 6, 0, 0, 501, 300},
        {"seahorse at n 3", Spawn<TKonekFish>, 300, 0, 0, 0, 3, 1, 0, 0, 497.5, 300},
        // Shark: X - 0.2 - Speed / 4; Y - (Y - CarY) / 50, a fiftieth of the gap.
        {"shark above", Spawn<TSharkFish>, 400, 8, 300, 0, 1, 1, 0, 0, 497.8, 398},
        // 300 + 100 x 0.98^10
        {"shark ten passes", Spawn<TSharkFish>, 400, 4, 300, 0, 1, 10, 0, 0, 488,
         381.70728068875474},
        {"shark below at n 2", Spawn<TSharkFish>, 200, 0, 450, 0, 2, 1, 0, 0, 499.8, 205},
        // Skate: X - Speed - 1; Y - 3 cos(Age div 10) - (Y - CarY) / 85, the gap 85.
        {"skate at age 9", Spawn<TSkatFish>, 300, 2, 215, 9, 1, 1, 0, 0, 497, 296},
        {"skate at age 15", Spawn<TSkatFish>, 300, 2, 215, 15, 1, 1, 0, 0, 497,
         297.37909308239557}, // 300 - 3 cos 1 - 1
        {"skate at age 20, n 2", Spawn<TSkatFish>, 300, 2, 215, 20, 2, 1, 0, 0, 497,
         300.24844050964145}, // 300 - 3 cos 2 - 1
        {"skate at age 31", Spawn<TSkatFish>, 300, 2, 215, 31, 1, 1, 0, 0, 497,
         301.96997748980135}, // 300 - 3 cos 3 - 1
        // Level with the submarine: 297, then 294 + 3 / 85, then that - 3 + its gap / 85.
        {"skate three passes", Spawn<TSkatFish>, 300, 0, 300, 0, 1, 3, 0, 0, 497,
         291.1054671280277},
        // Easy fish: X - Speed - 0.5 + 0.4 a; Y + 2 cos(Age div 20) + 0.25 (1 - b).
        {"easy fish 0 0", Spawn<TEasyFish>, 300, 3, 0, 0, 1, 1, 0, 0, 496.5, 302.25},
        {"easy fish 1 1 at age 19", Spawn<TEasyFish>, 300, 3, 0, 19, 1, 1, 1, 1, 496.9, 302},
        {"easy fish 1 2 at age 20", Spawn<TEasyFish>, 300, 3, 0, 20, 1, 1, 1, 2, 496.9,
         300.8306046117362795}, // 300 + 2 cos 1 - 0.25
        {"easy fish at age 45, n 3", Spawn<TEasyFish>, 300, 3, 0, 45, 3, 1, 0, 0, 496.5,
         299.4177063269057152}, // 300 + 2 cos 2 + 0.25
        {"easy fish five passes", Spawn<TEasyFish>, 300, 0, 0, 0, 1, 5, 1, 0, 499.5, 311.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Clear();
        TFish* fish = c.Make(W.Root(), 500, std::int32_t(c.Y));
        fish->Age = c.Age;
        W.G().Speed = c.Speed;
        W.G().CarY = c.CarY;
        // The easy fish reseeds before its draws; the others draw nothing here
        // (the skate's bolt draw misses from this seed).
        W.FixedSeed(SeedForEasyDraws(c.A, c.B));
        for (int pass = 0; pass < c.Passes; ++pass) {
            RandSeed = 0x9E3779B9u;
            Pass(c.MoveCount);
        }
        EXPECT_NEAR(fish->X, c.XAfter, 1e-9);
        EXPECT_NEAR(fish->Y, c.YAfter, 1e-9);
        EXPECT_EQ(fish->Age, c.Age + c.Passes * c.MoveCount);
        EXPECT_EQ(W.Count<TMolniaSkata>(), 0);
    }
}

} // namespace
