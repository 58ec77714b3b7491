// What a tick costs the whole process as a player pays it: the game's own main
// window with the generated pictures, the real display on an X server of the
// benchmark's own, and a pause after each tick so that the caches are as cold
// as in a real 10 ms tick. Process CPU counts every thread.

#include "app/main_form.h"
#include "bench/own_x_server.h"
#include "platform/application.h"
#include "platform/backend/sdl_platform.h"
#include "platform/fake_effect_mixer.h"
#include "platform/fake_music_player.h"
#include "platform/http_client.h"
#include "platform/message_box.h"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The main window on the real display and face, silent, in a copy of the run
// folder.
struct RealWindow {
    RealWindow() {
        const fs::path run = fs::path(HALVORNE_BINARY_DIR) / "run";
        Folder = fs::temp_directory_path() / ("halvorne_frame_bench_" + std::to_string(getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        fs::copy(run / "Data", Folder / "Data", fs::copy_options::recursive);
        Previous = fs::current_path();
        fs::current_path(Folder);
        Form = std::make_unique<TMainForm>(Services);
        Ready = Form->Create();
        if (!Ready) return;
        Form->Show();
        // The benchmark ticks by hand.
        Form->DXTimer.SetEnabled(false);
        Settle();
    }
    ~RealWindow() {
        Form.reset();
        fs::current_path(Previous);
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }
    // The window's events, as the loop would take them between ticks.
    void Pump(int ms) {
        const std::uint64_t end = Clock.NowMs() + std::uint64_t(ms);
        while (Clock.NowMs() < end)
            App.ProcessIteration(int(end - Clock.NowMs()));
    }
    void Settle() {
        for (int i = 0; i < 50; ++i) {
            Form->DXTimerTimer(1);
            Pump(10);
        }
    }

    fs::path Folder, Previous;
    SteadyClock Clock;
    std::unique_ptr<IVideoDevice> Video = CreateSdlVideoDevice();
    std::unique_ptr<IFontRenderer> Fonts = CreateTtfFontRenderer();
    FakeEffectMixer Mixer;
    FakeMusicPlayer Music;
    RecordingMessageBox Box;
    std::ostringstream ErrorLog;
    TApplication App{*Video, Clock, Box};
    PlatformServices Services{App,
                              Clock,
                              *Video,
                              *Fonts,
                              Mixer,
                              Music,
                              [] { return std::make_unique<FakeHttpClient>(); },
                              ErrorLog};
    std::unique_ptr<TMainForm> Form;
    bool Ready = false;
};

// Ticks of the main menu; changed: the backdrop moves a pixel every tick, so
// that every frame is drawn and presented.
void MainMenuTick(benchmark::State& state, bool changed, bool fullScreen, int screenW,
                  int screenH) {
    OwnXvfb server(screenW, screenH);
    if (!server.Running) {
        state.SkipWithError("cannot start Xvfb");
        return;
    }
    RealWindow window;
    if (!window.Ready) {
        state.SkipWithError("the front end's pictures did not load: run make data");
        return;
    }
    TMainForm& form = *window.Form;
    if (fullScreen) {
        form.GameFullScreenClick();
        form.DXTimer.SetEnabled(false);
        window.Settle();
    }
    TSprite* backdrop = form.SpriteEngine.EngineRoot->DrawOrder().front();
    int step = 0;
    for (auto _ : state) {
        if (changed) backdrop->X = (++step % 2) ? 1 : 0;
        form.DXTimerTimer(1);
        state.PauseTiming();
        window.Pump(9);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(MainMenuTick, IdleWindow, false, false, 1280, 1024)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(500);
BENCHMARK_CAPTURE(MainMenuTick, ChangedWindow, true, false, 1280, 1024)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
BENCHMARK_CAPTURE(MainMenuTick, ChangedFullScreen1920x1080, true, true, 1920, 1080)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
