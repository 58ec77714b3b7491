// One frame tick of each front-end screen with texts: moving, clearing and
// drawing the sprites, then writing the texts in the real face. A tick has 10 ms.

#include "app/main_form.h"
#include "platform/application.h"
#include "platform/backend/sdl_platform.h"
#include "platform/fake_effect_mixer.h"
#include "platform/fake_music_player.h"
#include "platform/fake_video.h"
#include "platform/http_client.h"
#include "platform/message_box.h"
#include "tests/app/shell_fixture.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A main window on fakes, but with the real face, in a working folder of its own.
struct BenchWindow {
    BenchWindow() {
        Folder =
            fs::temp_directory_path() / ("halvorne_screens_bench_" + std::to_string(::getpid()));
        fs::create_directories(Folder / "Data");
        Previous = fs::current_path();
        fs::current_path(Folder);
        shell_test::WritePictureList("Data/GraphicsMenu.dxg", shell_test::MenuPictures());
        shell_test::WriteSoundList("Data/Sound.dxw");
        Form = std::make_unique<TMainForm>(Services);
        Form->Create();
        Form->Show();
    }
    ~BenchWindow() {
        Form.reset();
        fs::current_path(Previous);
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }

    fs::path Folder, Previous;
    VirtualClock Clock;
    FakeVideoDevice Video{Clock};
    std::unique_ptr<IFontRenderer> Fonts = CreateTtfFontRenderer();
    FakeEffectMixer Mixer;
    FakeMusicPlayer Music;
    RecordingMessageBox Box;
    std::ostringstream ErrorLog;
    TApplication App{Video, Clock, Box};
    PlatformServices Services{App,
                              Clock,
                              Video,
                              *Fonts,
                              Mixer,
                              Music,
                              [] { return std::make_unique<FakeHttpClient>(); },
                              ErrorLog};
    std::unique_ptr<TMainForm> Form;
};

void FrameTick(benchmark::State& state, TGameScreen screen, int helpPage) {
    BenchWindow window;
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
