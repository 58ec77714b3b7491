// Drawing a frame's worth of texts and presenting an 800 x 600 frame.

#include "platform/backend/sdl_platform.h"
#include "platform/canvas.h"
#include "platform/display.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

static void BM_Draw40CachedTexts(benchmark::State& state) {
    auto fonts = CreateTtfFontRenderer();
    TCanvas canvas(*fonts);
    Surface surface(800, 600);
    canvas.SetTarget(&surface);
    canvas.Font.Size = 14;
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i) {
            canvas.Font.Color = i % 2 ? clWhite : clTeal;
            canvas.DrawTextAt(20 + (i % 4) * 190, 20 + (i / 4) * 55,
                              "Score " + std::to_string(i * 100));
        }
        benchmark::DoNotOptimize(surface.Pixels.data());
    }
}
BENCHMARK(BM_Draw40CachedTexts);

// A text not drawn before, as a changing score is each tick: laid out and
// rendered glyph by glyph.
static void BM_RenderNewScoreText(benchmark::State& state) {
    auto fonts = CreateTtfFontRenderer();
    std::int64_t score = 100000;
    for (auto _ : state) {
        TextMask mask = fonts->Render("Arial", PixelHeightOfPoints(14), std::to_string(score++));
        benchmark::DoNotOptimize(mask.Coverage.data());
    }
}
BENCHMARK(BM_RenderNewScoreText)->Unit(benchmark::kMicrosecond);

static void BM_PresentFullScreenFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    auto video = CreateSdlVideoDevice();
    auto fonts = CreateTtfFontRenderer();
    TDXDraw draw(*video, *fonts);
    draw.FullScreenOption = true;
    video->ShowWindow();
    draw.InitializeDisplay();
    std::uint32_t n = 0;
    for (auto _ : state) {
        // A changing frame, so that every present really goes out.
        draw.GetSurface().Pixels[n++ % draw.GetSurface().Pixels.size()] ^= 0xFFFFFFu;
        draw.PresentFrame();
    }
}
BENCHMARK(BM_PresentFullScreenFrame)->Unit(benchmark::kMicrosecond);
