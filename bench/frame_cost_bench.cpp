// What a tick costs the whole process as a player pays it: the game's own main
// window with the generated pictures, the real display on an X server of the
// benchmark's own, and a pause after each tick so that the caches are as cold
// as in a real 10 ms tick. Process CPU counts every thread. And how many ticks
// the real loop keeps in a second when every tick presents a changed frame.

#include "app/main_form.h"
#include "bench/own_x_server.h"
#include "platform/application.h"
#include "platform/backend/sdl_platform.h"
#include "platform/display.h"
#include "platform/fake_effect_mixer.h"
#include "platform/fake_music_player.h"
#include "platform/form.h"
#include "platform/http_client.h"
#include "platform/message_box.h"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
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
        // The display shows one frame a refresh: after a pause of a whole
        // refresh every changed frame is drawn and shown.
        window.Pump(changed ? 17 : 9);
        state.ResumeTiming();
    }
}

} // namespace

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The frame timer on the real loop and clock, every tick filling the surface
// with a new colour and presenting it: 100 ticks a second unless drawing and
// presenting hold the loop up. Counters: the timer's ticks a second, the game
// time they stand for (a late tick counts the intervals it covers), and the
// process's CPU.
void ChangedFrameEveryTick(benchmark::State& state, bool fullScreen, int screenW, int screenH) {
    OwnXvfb server(screenW, screenH);
    if (!server.Running) {
        state.SkipWithError("cannot start Xvfb");
        return;
    }
    SteadyClock clock;
    RecordingMessageBox box;
    std::unique_ptr<IVideoDevice> video = CreateSdlVideoDevice();
    std::unique_ptr<IFontRenderer> fonts = CreateTtfFontRenderer();
    TApplication app(*video, clock, box);
    TDXForm form(*video);
    TDXDraw draw(*video, *fonts);
    const auto pump = [&](int ms) {
        const std::uint64_t end = clock.NowMs() + std::uint64_t(ms);
        while (clock.NowMs() < end)
            app.ProcessIteration(int(end - clock.NowMs()));
    };
    form.SetCaption("Halvorne");
    video->ShowWindow();
    draw.InitializeDisplay();
    if (fullScreen) {
        draw.FinalizeDisplay();
        draw.FullScreenOption = true;
        form.SetBorderStyle(TBorderStyle::bsNone);
        draw.InitializeDisplay();
    }
    pump(500);
    TDXTimer timer(app.Timers);
    timer.ActiveOnly = false; // no window manager gives the window the focus
    long ticks = 0, intervals = 0;
    timer.OnTimer = [&](int lagCount) {
        ++ticks;
        intervals += lagCount;
        draw.FillSurface(RGB(int(ticks % 256), 40, 80));
        draw.PresentFrame();
    };
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        timer.SetEnabled(true);
        pump(3000);
        timer.SetEnabled(false);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        cpu += ProcessCpuSeconds() - cpuStart;
        wall += took.count();
        state.SetIterationTime(took.count());
    }
    draw.FinalizeDisplay();
    state.counters["ticks_per_s"] = double(ticks) / wall;
    state.counters["game_ticks_per_s"] = double(intervals) / wall;
    state.counters["cpu_percent_of_a_core"] = 100 * cpu / wall;
}

} // namespace

BENCHMARK_CAPTURE(ChangedFrameEveryTick, Window, false, 1280, 1024)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(ChangedFrameEveryTick, FullScreen1280x1024, true, 1280, 1024)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(ChangedFrameEveryTick, FullScreen1920x1080, true, 1920, 1080)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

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
