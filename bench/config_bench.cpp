#include "scores/config.h"
#include "scores/high_scores.h"
#include "tests/scores/standalone_config_host.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A settings file in a folder of its own, for one benchmark.
struct ConfigFixture {
    StandaloneConfigHost state;
    std::string folder = (std::filesystem::temp_directory_path() / "config_bench_XXXXXX").string();
    std::filesystem::path file;

    ConfigFixture() {
        if (!mkdtemp(folder.data())) std::abort();
        file = std::filesystem::path(folder) / "Config.cfg";
        state.edit1.Text = "FRANCE";
        state.edit2.Text = "ABCDEFGHIJ";
        SaveConfig(state.host, file);
    }
    ~ConfigFixture() { std::filesystem::remove_all(folder); }
};

// The start-up read of a full file.
void BM_LoadConfig(benchmark::State& state) {
    ConfigFixture fixture;
    for (auto _ : state)
        LoadConfig(fixture.state.host, fixture.file);
}
BENCHMARK(BM_LoadConfig);

// A save as a screen's leave step makes it, flushed to the disk.
void BM_SaveConfig(benchmark::State& state) {
    ConfigFixture fixture;
    for (auto _ : state)
        SaveConfig(fixture.state.host, fixture.file);
}
BENCHMARK(BM_SaveConfig)->Unit(benchmark::kMicrosecond);

} // namespace
