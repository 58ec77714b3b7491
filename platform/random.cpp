/*
 * Keeps one global 32-bit seed that RandomBelow steps on each call and SeedRandom overwrites,
 * taking the value from the injected source if there is one and from the steady clock otherwise.
 */
#include "platform/random.h"

#include <chrono>

std::uint32_t RandSeed = 0;

namespace {

std::function<std::uint32_t()>& SeedSource() {
    static std::function<std::uint32_t()> source;
    return source;
}

std::uint32_t ReadCounter() {
    // Nanoseconds: many sprites reseed within one tick and must not all draw alike.
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

} // namespace

std::int32_t RandomBelow(std::int32_t n) {
    RandSeed = RandSeed * 134775813u + 1u;
    // The high half scales the seed into the range: n = 10 with a new seed of 0x80000000 gives 5.
    std::uint64_t product = std::uint64_t(std::uint32_t(n)) * std::uint64_t(RandSeed);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(product >> 32));
}

void SeedRandom() {
    RandSeed = SeedSource() ? SeedSource()() : ReadCounter();
}

void SetSeedSource(std::function<std::uint32_t()> source) {
    SeedSource() = std::move(source);
}
