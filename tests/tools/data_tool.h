#pragma once
// Runs the data generator the build made, the way the build runs it, on the real
// sources or on a copy with one source file replaced.

#include "tests/platform/sound_fixtures.h"
#include "tests/support/child_process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace data_tool {

inline const std::filesystem::path SourceAssets =
    std::filesystem::path(HALVORNE_SOURCE_DIR) / "assets";

struct ToolRun {
    int ExitCode = -1;
    std::string Errors; // what it printed on stderr
};

inline ToolRun RunDataTool(const std::filesystem::path& assets, const std::filesystem::path& out) {
    const auto errors = out / "stderr.txt";
    const std::string command = "'" HALVORNE_BINARY_DIR "/tools/halvorne-data' --assets '" +
                                assets.string() + "' --out '" + out.string() + "' 2>'" +
                                errors.string() + "'";
    ToolRun run;
    // A generator that hangs is killed after three minutes, and says so.
    const test_support::CommandResult done =
        test_support::RunCommand(command, std::chrono::minutes(3));
    run.ExitCode = done.ExitCode;
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    run.Errors = text.str() + done.Failure;
    return run;
}

// A run folder generated from the real sources, new for the running test.
inline std::filesystem::path GenerateRealData() {
    const auto out = sound_fixtures::FreshTempFolder("halvorne_data_");
    const ToolRun run = RunDataTool(SourceAssets, out);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    return out;
}

// A copy of the real sources (the other folders linked, not copied) in which the
// file `relative` (such as "sounds/boom.txt") holds `text`.
inline std::filesystem::path AssetsWith(const std::filesystem::path& root,
                                        const std::filesystem::path& relative,
                                        const std::string& text) {
    namespace fs = std::filesystem;
    const auto assets = root / "assets";
    const auto folder = *relative.begin();
    fs::create_directories(assets);
    for (const auto& entry : fs::directory_iterator(SourceAssets)) {
        if (entry.path().filename() == folder)
            fs::copy(entry.path(), assets / folder, fs::copy_options::recursive);
        else
            fs::create_symlink(entry.path(), assets / entry.path().filename());
    }
    std::ofstream(assets / relative, std::ios::trunc) << text;
    return assets;
}

struct BrokenSource {
    std::string Text;    // what the source file holds instead
    std::string Message; // what the tool must say
};

// Runs the tool on the real sources once for each broken text of the file
// `relative`, and checks that each run stops with its message and leaves `output`
// (under the run folder) unwritten. The runs go side by side, since each makes
// every picture before it reaches the sounds and the music.
inline void ExpectToolRefusesEach(const std::filesystem::path& relative,
                                  const std::vector<BrokenSource>& cases,
                                  const std::filesystem::path& output) {
    std::vector<std::filesystem::path> roots;
    for (std::size_t i = 0; i < cases.size(); ++i)
        roots.push_back(
            sound_fixtures::FreshTempFolder("halvorne_badsource_" + std::to_string(i) + "_"));
    std::vector<std::future<ToolRun>> runs;
    for (std::size_t i = 0; i < cases.size(); ++i)
        runs.push_back(std::async(std::launch::async, [&, i] {
            std::filesystem::create_directories(roots[i] / "run");
            return RunDataTool(AssetsWith(roots[i], relative, cases[i].Text), roots[i] / "run");
        }));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Text);
        const ToolRun run = runs[i].get();
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Errors.find(cases[i].Message), std::string::npos) << run.Errors;
        EXPECT_FALSE(std::filesystem::exists(roots[i] / "run" / output));
        std::filesystem::remove_all(roots[i]);
    }
}

} // namespace data_tool
