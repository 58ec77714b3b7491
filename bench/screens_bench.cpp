// One frame tick of each front-end screen with texts: moving, clearing and
// drawing the sprites, then writing the texts in the real face. A tick has 10 ms.

#include "bench/bench_window.h"
#include "tests/app/shell_fixture.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

namespace {

void FrameTick(benchmark::State& state, TGameScreen screen, int helpPage) {
    BenchWindow window("halvorne_screens_bench_" + std::to_string(::getpid()), [](BenchWindow&) {
        shell_test::WritePictureList("Data/GraphicsMenu.dxg", shell_test::MenuPictures());
        shell_test::WriteSoundList("Data/Sound.dxw");
    });
    if (!window.ErrorLog.str().empty()) {
        state.SkipWithError(window.ErrorLog.str().c_str()); // a set-up that failed measures nothing
        return;
    }
    TMainForm& form = *window.Form;
    form.HelpPage = helpPage;
    form.Edit1.Text = "NORWAY";
    form.Edit2.Text = "CAPTAIN";
    form.Score = 4321;
    form.SwitchScreen(screen);
    if (screen == TGameScreen::gsGameOver) form.GameEnterNameClick();
    for (auto _ : state)
        form.DXTimerTimer(1);
}

} // namespace

BENCHMARK_CAPTURE(FrameTick, HelpOverview, TGameScreen::gsHelp, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameTick, HelpControls, TGameScreen::gsHelp, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameTick, Options, TGameScreen::gsOptions, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameTick, HighScores, TGameScreen::gsHighScore, 1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameTick, GameOverNamePanel, TGameScreen::gsGameOver, 1)
    ->Unit(benchmark::kMicrosecond);
