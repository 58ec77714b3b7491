// The music: three scores under assets/music/ ("1.txt" the menus, "2.txt" the
// game, "3.txt" game over), each written as Music/<track>.xm.

#include "tools/generators.h"
#include "tools/sound_source.h"
#include "tools/xm_score.h"
#include "tools/xm_writer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

void GenerateMusic(const std::string& assetsDir, const std::string& outDir) {
    const fs::path musicDir = fs::path(outDir) / "Music";
    fs::create_directories(musicDir);
    for (const char* track : {"1", "2", "3"}) {
        const fs::path source = fs::path(assetsDir) / "music" / (std::string(track) + ".txt");
        std::vector<std::uint8_t> bytes;
        try {
            bytes = EncodeXm(ParseScore(SourceText(source.string())));
        } catch (const std::invalid_argument& e) { // more than an XM module can hold
            throw std::runtime_error(source.string() + ": " + e.what());
        }
        const fs::path target = musicDir / (std::string(track) + ".xm");
        const fs::path partial = target.string() + ".part";
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out) throw std::runtime_error(partial.string() + ": cannot be written");
        }
        fs::rename(partial, target);
    }
}
