// The cost of the game itself: a tick of the game logic with drawing off, a
// full tick of a busy boss level with everything drawn and handed to the video
// device, and the whole program playing level 1 in a real window and in full
// screen.
//
// Every figure is the whole process's CPU time (all threads). A tick of the
// game comes every 10 ms, with other programs running in between, so the
// caches are emptied before each measured tick.

#include "bench/bench_window.h"
#include "bench/own_x_server.h"
#include "platform/random.h"
#include "tests/support/shell_output.h"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: the X library's internals define macros of their own.
#include "bench/damage_counter.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path RunFolder = HALVORNE_BINARY_DIR "/run";

// Reads and writes more memory than the last-level cache holds.
void EmptyCaches() {
    static std::vector<std::uint64_t> sweep(64 * 1024 * 1024 / sizeof(std::uint64_t));
    for (std::size_t i = 0; i < sweep.size(); i += 8)
        sweep[i] += i;
    benchmark::DoNotOptimize(sweep.data());
}

// A working folder of its own holding the generated pictures and sounds.
fs::path GameFolder(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(RunFolder, folder, fs::copy_options::recursive);
    return folder;
}

// The main window on fakes, with the generated data and the real face.
struct BenchGame : BenchWindow {
    BenchGame()
        : BenchWindow("halvorne_game_bench", [](BenchWindow& w) {
              fs::copy(RunFolder, w.Folder,
                       fs::copy_options::recursive | fs::copy_options::overwrite_existing);
              for (const char* track : {"Music/1.xm", "Music/2.xm", "Music/3.xm"})
                  w.Music.Files.insert(track);
          }) {}

    // One 10 ms tick of the loop on the virtual clock.
    void Tick() {
        const std::uint64_t end = Clock.Now + 10;
        while (Clock.Now < end)
            App.ProcessIteration(int(end - Clock.Now));
    }
    void NewGame() {
        Form->SwitchScreen(TGameScreen::gsMainMenu);
        Form->FormKeyDown(vk::Return, 0);
        Mixer.Log.clear();
        Music.Log.clear();
    }
    void Hold(PhysicalKey key, bool held) { Video.Held[std::size_t(key)] = held; }
};

// The game's random numbers come from a fixed sequence of seeds, so that every
// run plays the same game.
struct FixedSeeds {
    FixedSeeds() {
        SetSeedSource([this] {
            Next = Next * 1103515245u + 12345u;
            return Next;
        });
    }
    ~FixedSeeds() { SetSeedSource({}); }
    std::uint32_t Next = 0x5EED;
};

// Full speed, up and down by turns, a torpedo every half second: the game's
// rules all at work, and games lost and started again. Cold: the caches are
// emptied before every tick, as other programs leave them between two ticks of
// a real 10 ms loop; warm: tick after tick. Both play the same ticks.
void BM_GameTickHeadless(benchmark::State& state, bool coldCaches) {
    FixedSeeds seeds;
    BenchGame game;
    const auto drawNothing = [&] {
        game.Form->SpriteEngine.SetSurface(nullptr);
        game.Form->DXDraw.SurfaceCanvas().SetTarget(nullptr);
    };
    game.NewGame();
    drawNothing();
    game.Video.KeepFrames = false;
    game.Hold(PhysicalKey::Right, true);
    int tick = 0, games = 1;
    for (auto _ : state) {
        if (game.Form->CurrentScreen != TGameScreen::gsGame) {
            state.PauseTiming();
            game.NewGame();
            drawNothing();
            ++games;
            state.ResumeTiming();
        }
        const bool down = (tick / 150) % 2 == 0;
        game.Hold(PhysicalKey::S, down);
        game.Hold(PhysicalKey::W, !down);
        if (tick % 50 == 0) game.Video.PushKey(vk::Control, ssCtrl);
        ++tick;
        game.Mixer.Log.clear();
        if (coldCaches) {
            state.PauseTiming();
            EmptyCaches();
            state.ResumeTiming();
        }
        game.Tick();
    }
    state.counters["ticks_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["games"] = games;
}
BENCHMARK_CAPTURE(BM_GameTickHeadless, ColdCaches, true)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(4000);
BENCHMARK_CAPTURE(BM_GameTickHeadless, WarmCaches, false)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(4000);

// Level 6 with its boss on screen, fish about, the submarine kept at speed 2
// (where nothing hurts it): both drawing passes, the HUD texts and the frame
// handed to the video device. The seeds and the keys are fixed, so every run
// builds the same scene and plays the same thousand ticks from it; the
// counters give the sprites on screen when the measured ticks begin and on
// average over them.
void BM_GameFrameBusy(benchmark::State& state) {
    FixedSeeds seeds;
    BenchGame game;
    TMainForm& f = *game.Form;
    game.NewGame();
    for (int level = 2; level <= 6; ++level)
        f.NextLevel();
    for (int i = 0; i < 250; ++i)
        game.Tick(); // the level banner ends
    f.Game.Distance = f.Game.LevelLength;
    game.Hold(PhysicalKey::Right, true);
    for (int i = 0; i < 1000 && f.Game.Speed < 2; ++i)
        game.Tick();
    game.Hold(PhysicalKey::Right, false);
    for (int i = 0; i < 500; ++i)
        game.Tick(); // the boss comes on, fish gather
    const auto spritesNow = [&] { return double(f.SpriteEngine.EngineRoot->Children().size()); };
    const double atStart = spritesNow();
    double sprites = 0;
    bool leftTheBossLevel = false;
    for (auto _ : state) {
        state.PauseTiming();
        sprites += spritesNow();
        leftTheBossLevel =
            leftTheBossLevel || f.CurrentScreen != TGameScreen::gsGame || !f.Game.BossLevel;
        game.Mixer.Log.clear();
        EmptyCaches();
        state.ResumeTiming();
        game.Tick();
    }
    if (leftTheBossLevel) {
        state.SkipWithError("the game left the boss level during the measured ticks");
        return;
    }
    state.counters["sprites_at_start"] = atStart;
    state.counters["sprites_mean"] = sprites / double(state.iterations());
    state.counters["level"] = f.Level;
}
BENCHMARK(BM_GameFrameBusy)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);

// User and system time of a process, all its threads, in seconds.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The program on an X server of its own, 1920 x 1080 with openbox: Enter on
// the main menu (after Alt+Enter for full screen), the submarine brought up to
// cruising speed, then ten seconds of level 1. The process's CPU (every
// thread) and the X server's, and the frames the window was sent: the world
// draws a changed frame on each of its 100 ticks a second, and what does not
// reach the window was held back for the display's refresh.
void PlayLevel1(benchmark::State& state, bool fullScreen) {
    if (test_support::Output("command -v xdotool").empty() ||
        test_support::Output("command -v openbox").empty()) {
        state.SkipWithError("needs xdotool and openbox");
        return;
    }
    OwnXvfb server(1920, 1080, "openbox --sm-disable");
    if (!server.Running) {
        state.SkipWithError("cannot start Xvfb with openbox");
        return;
    }
    const fs::path folder = GameFolder("halvorne_window_bench");
    const pid_t game = ::fork();
    if (game == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        const char* program = HALVORNE_BINARY_DIR "/app/halvorne";
        ::execl(program, program, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string window;
    for (int i = 0; i < 200 && (window.empty() || window.find('\n') != std::string::npos); ++i) {
        std::this_thread::sleep_for(100ms);
        window = test_support::Output("xdotool search --all --onlyvisible --pid " +
                                      std::to_string(game) + " --name '^Halvorne$' 2>/dev/null");
    }
    double percent = -1, serverPercent = 0, shown = 0;
    bool counted = false;
    if (!window.empty()) {
        std::this_thread::sleep_for(1s);
        std::system(("xdotool windowfocus " + window + " mousemove --window " + window + " 100 100")
                        .c_str());
        if (fullScreen) {
            std::system("xdotool key alt+Return");
            std::this_thread::sleep_for(1500ms);
        }
        std::system("xdotool key Return");
        std::this_thread::sleep_for(500ms);
        std::system("xdotool keydown Right sleep 0.6 keyup Right");
        std::this_thread::sleep_for(2s);
        DamageCounter frames(std::stoul(window));
        for (auto _ : state) {
            frames.Take();
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ProcessCpuSeconds(game);
            const double serverStart = ProcessCpuSeconds(server.ServerPid());
            // The reports are read as they come: left to pile up, some are lost.
            long reported = 0;
            for (int i = 0; i < 100; ++i) {
                std::this_thread::sleep_for(100ms);
                reported += frames.Take();
            }
            const double cpu = ProcessCpuSeconds(game) - cpuStart;
            const double serverCpu = ProcessCpuSeconds(server.ServerPid()) - serverStart;
            const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
            percent = 100 * cpu / wall.count();
            serverPercent = 100 * serverCpu / wall.count();
            shown = double(reported) / wall.count();
            counted = frames.Working;
            state.SetIterationTime(wall.count());
        }
    }
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (percent < 0) {
        state.SkipWithError("the window did not open");
        return;
    }
    state.counters["cpu_percent_of_a_core"] = percent;
    state.counters["x_server_cpu_percent"] = serverPercent;
    if (counted) {
        state.counters["frames_shown_per_s"] = shown;
        state.counters["frames_held_back_per_s"] = std::max(0.0, 100 - shown);
    }
}

void BM_RealWindowLevel1(benchmark::State& state) {
    PlayLevel1(state, false);
}
BENCHMARK(BM_RealWindowLevel1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_RealFullScreenLevel1(benchmark::State& state) {
    PlayLevel1(state, true);
}
BENCHMARK(BM_RealFullScreenLevel1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
