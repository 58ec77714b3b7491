// Arbitrary Config.cfg contents: LoadConfig reads them without failing, and what
// it read is saved and read back to the same state.
#include "scores/config.h"
#include "scores/high_scores.h"
#include "tests/scores/standalone_config_host.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A folder of its own for the run, removed when the fuzzer exits.
struct Folder {
    std::string path =
        (std::filesystem::temp_directory_path() / "load_config_fuzz_XXXXXX").string();
    Folder() {
        if (!mkdtemp(path.data())) std::abort();
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folder folder;
    const std::string file = folder.path + "/Config.cfg";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    StandaloneConfigHost first;
    LoadConfig(first.host, file);
    if (first.messages.Errors.size() > 1) std::abort();
    const THighScoreTable read = HighScores;
    SaveConfig(first.host, file);

    // Names that lost their '%' or became empty are written differently, so
    // compare the state that a second round reads.
    StandaloneConfigHost second;
    LoadConfig(second.host, file);
    if (!second.messages.Errors.empty()) std::abort();
    SaveConfig(second.host, file);
    const THighScoreTable again = HighScores;
    StandaloneConfigHost third;
    LoadConfig(third.host, file);
    if (HighScores != again || third.country != second.country ||
        third.playerName != second.playerName || third.music.Checked != second.music.Checked ||
        third.sound.Checked != second.sound.Checked ||
        third.fullScreen.Checked != second.fullScreen.Checked)
        std::abort();
    for (int k = 0; k < HighScoreCount; ++k)
        if (again[k].Score != read[k].Score) std::abort();
    return 0;
}
