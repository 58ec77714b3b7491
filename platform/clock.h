#pragma once
// Time as the loop sees it: a monotonic millisecond count and a blocking sleep.

#include <chrono>
#include <cstdint>
#include <thread>

class IClock {
  public:
    virtual ~IClock() = default;
    virtual std::uint64_t NowMs() = 0;
    // Blocks the thread (the game's short pauses do).
    virtual void SleepMs(int ms) = 0;
};

class SteadyClock : public IClock {
  public:
    std::uint64_t NowMs() override {
        using namespace std::chrono;
        return std::uint64_t(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void SleepMs(int ms) override {
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

// A clock that moves only when told to; sleeping advances it.
class VirtualClock : public IClock {
  public:
    std::uint64_t Now = 1000;

    std::uint64_t NowMs() override { return Now; }
    void SleepMs(int ms) override {
        if (ms > 0) Now += std::uint64_t(ms);
    }
    void Advance(std::uint64_t ms) { Now += ms; }
};
