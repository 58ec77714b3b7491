#pragma once
// Runs the data generator the build made, the way the build runs it, on the real
// sources or on a copy with one source file replaced.

#include "tests/platform/sound_fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
    const int status = std::system(command.c_str());
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    run.Errors = text.str();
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

// Runs the tool on the real sources with `relative` holding `text` instead, and
// checks that it stops with `message` and leaves `output` (under the run folder)
// unwritten.
inline void ExpectToolRefuses(const std::filesystem::path& relative, const std::string& text,
                              const std::string& message, const std::filesystem::path& output) {
    const auto root = sound_fixtures::FreshTempFolder("halvorne_badsource_");
    const auto out = root / "run";
    std::filesystem::create_directories(out);
    const ToolRun run = RunDataTool(AssetsWith(root, relative, text), out);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Errors.find(message), std::string::npos) << run.Errors;
    EXPECT_FALSE(std::filesystem::exists(out / output));
    std::filesystem::remove_all(root);
}

} // namespace data_tool
