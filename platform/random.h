#pragma once
// The run-time library's random generator: a 32-bit linear congruential seed.

#include <cstdint>
#include <functional>

extern std::uint32_t RandSeed;

// Steps the seed (seed * 134775813 + 1 mod 2^32) and returns the high 32 bits of
// the 64-bit product of n and the new seed: a number in 0 .. n-1, and 0 for n = 0.
std::int32_t RandomBelow(std::int32_t n);

// Reseeds the generator from the low 32 bits of the high-resolution counter.
void SeedRandom();

// Replaces the counter that SeedRandom reads (tests inject a scripted source);
// an empty function restores the real counter.
void SetSeedSource(std::function<std::uint32_t()> source);
