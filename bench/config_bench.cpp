#include "scores/config.h"
#include "scores/high_scores.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A settings file in a folder of its own, for one benchmark.
struct ConfigFixture {
    TMenuItem fullScreen, music, sound;
    TEdit edit1{"FRANCE"}, edit2{"ABCDEFGHIJ"};
    std::string country, playerName;
    RecordingMessageBox messages;
    ConfigHost host{
        fullScreen, music,   sound,      edit1,
        edit2,      country, playerName, [this] { fullScreen.Checked = !fullScreen.Checked; },
        messages};
    std::string folder = "/tmp/config_bench_XXXXXX";
    std::filesystem::path file;

    ConfigFixture() {
        if (!mkdtemp(folder.data())) std::abort();
        file = std::filesystem::path(folder) / "Config.cfg";
        HighScores = DefaultHighScores;
        SaveConfig(host, file);
    }
    ~ConfigFixture() { std::filesystem::remove_all(folder); }
};

// The start-up read of a full file.
void BM_LoadConfig(benchmark::State& state) {
    ConfigFixture fixture;
    for (auto _ : state)
        LoadConfig(fixture.host, fixture.file);
}
BENCHMARK(BM_LoadConfig);

// A save as a screen's leave step makes it, flushed to the disk.
void BM_SaveConfig(benchmark::State& state) {
    ConfigFixture fixture;
    for (auto _ : state)
        SaveConfig(fixture.host, fixture.file);
}
BENCHMARK(BM_SaveConfig)->Unit(benchmark::kMicrosecond);

} // namespace
