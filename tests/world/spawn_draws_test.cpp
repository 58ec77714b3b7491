// How many random draws one tick's spawn step makes: each level opens more of
// the gated draws, every draw is made whether or not play runs, and the
// pickup's kind is drawn only when the first draw creates a pickup.

#include "tests/world/world_fixture.h"

#include "platform/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using world_test::World;

// The generator's published step.
std::uint32_t Step(std::uint32_t seed) {
    return seed * 134775813u + 1u;
}
std::uint32_t Draw(std::uint32_t& seed, std::uint32_t range) {
    seed = Step(seed);
    return std::uint32_t((std::uint64_t(range) * seed) >> 32);
}

// A seed from which every spawn draw misses, whichever gates are open (levels
// 1-2, 3, 4-7 and 8 on draw different sequences).
std::uint32_t SeedMissingEverything() {
    struct Gated {
        std::uint32_t Range, Hit;
        int FromLevel;
    };
    const Gated draws[] = {{170, 5, 1},    {170, 15, 1}, {280, 15, 8}, {280, 25, 4},
                           {1500, 113, 3}, {1600, 2, 1}, {1550, 1, 1}};
    for (std::uint32_t s = 1;; ++s) {
        bool misses = true;
        for (int level : {1, 3, 4, 8}) {
            std::uint32_t seed = s;
            for (const Gated& d : draws)
                if (level >= d.FromLevel) misses = misses && Draw(seed, d.Range) != d.Hit;
        }
        if (misses) return s;
    }
}

// How many times the generator stepped from `from` to `to`.
int StepsBetween(std::uint32_t from, std::uint32_t to) {
    for (int steps = 0; steps < 1000; ++steps, from = Step(from))
        if (from == to) return steps;
    return -1;
}

TEST(SpawnDraws, FourToSevenByTheLevelAndTheKindOnlyForAPickupMade) {
    struct Case {
        const char* Name;
        int Level;
        bool Boss, InPlay;
        std::int32_t Speed;
        bool FirstHits;         // the first draw gives 5, the pickup's number
        std::vector<int> Draws; // per seed handed out: the pickup reseeds
    };
    const Case cases[] = {
        {"level 1", 1, false, true, 3, false, {4}},
        {"level 2", 2, false, true, 3, false, {4}},
        {"level 3", 3, false, true, 3, false, {5}},
        {"level 3, boss", 3, true, true, 1, false, {5}},
        {"level 4", 4, false, true, 3, false, {6}},
        {"level 7", 7, false, true, 3, false, {6}},
        {"level 8", 8, false, true, 3, false, {7}},
        {"level 21", 21, false, true, 3, false, {7}},
        {"level 8 out of play", 8, false, false, 3, false, {7}},
        {"level 8 at speed 0", 8, false, true, 0, false, {7}},
        {"level 1, a pickup", 1, false, true, 3, true, {2, 3}},
        {"level 8, a pickup", 8, false, true, 3, true, {2, 6}},
        {"level 8, a pickup out of play", 8, false, false, 3, true, {7}},
        {"level 8, a pickup at speed 0", 8, false, true, 0, true, {7}},
    };
    const std::uint32_t quiet = SeedMissingEverything();
    const std::uint32_t pickup = world_test::SeedDrawing(170, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each reseed notes how far the generator went from the seed before.
        std::vector<int> draws;
        bool seeded = false;
        std::uint32_t last = 0;
        World w;
        w.StartGame();
        w.F().Level = c.Level;
        w.G().BossLevel = c.Boss;
        w.G().InPlay = c.InPlay;
        w.G().Speed = c.Speed;
        SetSeedSource([&] {
            if (seeded) draws.push_back(StepsBetween(last, RandSeed));
            last = !seeded && c.FirstHits ? pickup : quiet;
            seeded = true;
            return last;
        });
        w.F().GameFrame();
        draws.push_back(StepsBetween(last, RandSeed));
        EXPECT_EQ(draws, c.Draws);
    }
}

} // namespace
