// Scaling the 800 x 600 frame to the 1440 x 1080 middle of a 1920 x 1080
// screen: the game's own scaler against pixman's bilinear path, in one run.
// Each frame comes after other work has passed through the caches, as it does
// after a 10 ms tick of the game.

#include "platform/backend/sdl_screen.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void ScaleToFullHd(benchmark::State& state, FrameScaler::Way way) {
    Surface frame(800, 600);
    std::uint32_t seed = 1;
    for (std::uint32_t& p : frame.Pixels)
        p = seed = seed * 1664525u + 1013904223u;
    std::vector<std::uint32_t> screen(1920 * 1080);
    std::vector<std::uint8_t> otherWork(64 << 20);
    FrameScaler scaler(way);
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(otherWork.data(), int(seed++ & 0xFF), otherWork.size());
        benchmark::DoNotOptimize(otherWork.data());
        state.ResumeTiming();
        scaler.Scale(frame, screen.data() + 240, 1920 * 4, 1440, 1080);
        benchmark::DoNotOptimize(screen.data());
    }
}

} // namespace

BENCHMARK_CAPTURE(ScaleToFullHd, Own, FrameScaler::Way::Own)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
BENCHMARK_CAPTURE(ScaleToFullHd, Pixman, FrameScaler::Way::Pixman)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
