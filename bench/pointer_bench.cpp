// The pointer-move handler over the main menu's column: each move kills the
// last highlight and makes the next. The frame frees the killed ones; while the
// window has no focus the frame timer stands still and nothing frees them.

#include "bench/bench_window.h"
#include "platform/dxg_format.h"
#include "tests/app/shell_fixture.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The menu pictures, small.
void StockMenuPictures(BenchWindow&) {
    std::vector<PictureData> pictures;
    for (const char* name : {"menu", "Start Game_n", "Start Game_d", "Options_n", "Options_d",
                             "High Score_n", "High Score_d", "Help_n", "Help_d", "Visit Web Site_n",
                             "Visit Web Site_d", "Exit_n", "Exit_d"}) {
        PictureData p;
        p.Name = name;
        p.FrameWidth = 8;
        p.FrameHeight = 8;
        p.Pixels.assign(64, 0xFF336699u);
        pictures.push_back(std::move(p));
    }
    WriteDxgFile("Data/GraphicsMenu.dxg", pictures, ColorTable256{});
    shell_test::WriteSoundList("Data/Sound.dxw");
}

// range(0) moves between two frees of the dead sprites: a few between two
// ticks, thousands while the window has no focus.
void BM_PointerMoveOverTheColumn(benchmark::State& state) {
    BenchWindow window("halvorne_pointer_bench_" + std::to_string(::getpid()), StockMenuPictures);
    if (!window.ErrorLog.str().empty()) {
        state.SkipWithError(window.ErrorLog.str().c_str()); // a set-up that failed measures nothing
        return;
    }
    TMainForm& f = *window.Form;
    const int movesPerFree = int(state.range(0));
    int moves = 0;
    for (auto _ : state) {
        f.DXDrawMouseMove(0, 600, 130 + (moves & 1));
        if (++moves == movesPerFree) {
            state.PauseTiming();
            f.SpriteEngine.FreeDead();
            moves = 0;
            state.ResumeTiming();
        }
    }
    state.counters["children"] = double(f.SpriteEngine.EngineRoot->Children().size());
}
BENCHMARK(BM_PointerMoveOverTheColumn)->Arg(10)->Arg(1000)->Arg(20000);

// Moves over a window that has lost the focus: no frame runs, nothing else frees.
void BM_PointerMoveWithoutFocus(benchmark::State& state) {
    BenchWindow window("halvorne_pointer_bench_" + std::to_string(::getpid()), StockMenuPictures);
    if (!window.ErrorLog.str().empty()) {
        state.SkipWithError(window.ErrorLog.str().c_str()); // a set-up that failed measures nothing
        return;
    }
    TMainForm& f = *window.Form;
    PlatformEvent lost;
    lost.Kind = EventKind::FocusLost;
    window.Video.Push(lost);
    window.App.ProcessIteration(0);
    int moves = 0;
    for (auto _ : state)
        f.DXDrawMouseMove(0, 600, 130 + (++moves & 1));
    state.counters["children"] = double(f.SpriteEngine.EngineRoot->Children().size());
}
BENCHMARK(BM_PointerMoveWithoutFocus);

} // namespace
