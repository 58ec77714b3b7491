// The sound list: one text description a sound under assets/sounds/, the file
// name (without ".txt") being the sound's name, synthesised into 16-bit waves.

#include "platform/dxw_format.h"
#include "platform/wave_data.h"
#include "tools/generators.h"
#include "tools/sound_source.h"
#include "tools/sound_synth.h"
#include "tools/sound_wav.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

// Turns each ".txt" description into a WaveData item and writes them all to Data/Sound.dxw under
// outDir. An error in any description throws before the output directory is created or the file
// written.
void GenerateSounds(const std::string& assetsDir, const std::string& outDir) {
    const fs::path sourceDir = fs::path(assetsDir) / "sounds";
    std::error_code error;
    std::vector<fs::path> sources;
    // An iteration error ends the loop and is reported below, so a partly read directory is not
    // taken for the full list.
    for (fs::directory_iterator it(sourceDir, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".txt") sources.push_back(it->path());
    if (error) throw std::runtime_error(sourceDir.string() + ": " + error.message());
    if (sources.empty()) throw std::runtime_error(sourceDir.string() + ": no sound descriptions");
    // Directory order is unspecified; sorting gives the items the same order on each run.
    std::sort(sources.begin(), sources.end());

    std::vector<WaveData> items;
    for (const fs::path& source : sources) {
        // The temporary SourceText may go after this statement, since the description keeps no
        // reference to it.
        const SoundDescription sound =
            ParseSoundDescription(SourceText(source.string()), source.stem().string());
        WaveData item;
        item.Name = sound.Name;
        item.Looped = sound.Looped;
        item.MaxPlayingCount = sound.Voices;
        item.Wav = EncodeWav(RenderSound(sound), SoundSampleRate);
        items.push_back(std::move(item));
    }
    const fs::path dataDir = fs::path(outDir) / "Data";
    fs::create_directories(dataDir);
    WriteDxwFile((dataDir / "Sound.dxw").string(), items);
}
