/*
 * Pins down exact results of the random generator and the rounding helpers. RandomBelow advances
 * the global RandSeed and scales it to the requested range, so the tests set that seed first;
 * SeedRandom fills it from a replaceable source. The rounding tests cover ties, signs and values
 * outside the integer range.
 */
#include "platform/random.h"
#include "platform/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RandomBelow, FollowsTheLinearCongruentialSequence) {
    RandSeed = 0;
    // seed 1, then 134775814, ...: the high 32 bits of n * seed.
    EXPECT_EQ(RandomBelow(100), 0);
    EXPECT_EQ(RandSeed, 1u);
    EXPECT_EQ(RandomBelow(100), int((100ull * 134775814ull) >> 32));
    // Unsigned arithmetic wraps modulo 2^32, which gives 3698175007; the high 32 bits of 1000
    // times that are 861. The ull factors keep the products in 64 bits, without which those high
    // bits would be lost.
    std::uint32_t next = 134775814u * 134775813u + 1u;
    EXPECT_EQ(RandSeed, 134775814u);
    EXPECT_EQ(RandomBelow(1000), int((1000ull * next) >> 32));
}

TEST(RandomBelow, StaysInRangeAndZeroGivesZero) {
    RandSeed = 12345;
    for (int i = 0; i < 10000; ++i) {
        int r = RandomBelow(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
    }
    EXPECT_EQ(RandomBelow(0), 0);
    RandSeed = 0xFFFFFFFFu;
    EXPECT_EQ(RandomBelow(1), 0);
}

TEST(SeedRandom, ReadsTheInjectedCounter) {
    SetSeedSource([] { return 42u; });
    SeedRandom();
    EXPECT_EQ(RandSeed, 42u);
    // An empty function brings back the built-in counter and keeps the fixed 42 out of later
    // tests.
    SetSeedSource({});
    SeedRandom();
    std::uint32_t a = RandSeed;
    SeedRandom();
    EXPECT_NE(a, RandSeed) << "the real counter counts nanoseconds";
}

TEST(Rounding, HalvesGoToEvenAndTruncationCutsTowardZero) {
    struct Case {
        double value;
        long long rounded;
        int truncated;
    };
    const Case cases[] = {
        {0.5, 0, 0},    {1.5, 2, 1},    {2.5, 2, 2},    {-0.5, 0, 0}, {-1.5, -2, -1},
        {-2.5, -2, -2}, {2.4999, 2, 2}, {-2.6, -3, -2}, {7.0, 7, 7},  {-0.9, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
        EXPECT_EQ(TruncTowardZero(c.value), c.truncated) << c.value;
    }
}

// Casting NaN or an out-of-range double to an integer is undefined in C++, so these results need
// checks ahead of the cast.
TEST(Rounding, HugeAndNonFiniteValuesSaturate) {
    const int maxInt = std::numeric_limits<int>::max();
    const int minInt = std::numeric_limits<int>::min();
    EXPECT_EQ(TruncTowardZero(1e300), maxInt);
    EXPECT_EQ(TruncTowardZero(-1e300), minInt);
    EXPECT_EQ(TruncTowardZero(INFINITY), maxInt);
    EXPECT_EQ(TruncTowardZero(-INFINITY), minInt);
    EXPECT_EQ(TruncTowardZero(NAN), 0);
    EXPECT_EQ(TruncTowardZero(2147483646.9), 2147483646);
    EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(RoundHalfEven(NAN), 0);
}
