#pragma once
// The effects a game started, by name: the fixture's sounds are all alike, so
// the recording mixer is told each sample's name once the sounds are loaded.

#include "tests/app/shell_fixture.h"

#include <string>
#include <vector>

namespace world_test {

class SoundLog {
  public:
    explicit SoundLog(shell_test::Shell& shell) : Shell(shell) {
        TDXWaveList& waves = Shell.F().DXWaveList;
        for (int i = 0; i < waves.ItemCount(); ++i)
            Shell.Mixer.SampleNames[waves.WaveAt(i).Sample] = waves.WaveAt(i).Name;
        Shell.Mixer.Log.clear();
    }

    // The names of the effects started since the last call, in order.
    std::vector<std::string> Started() {
        std::vector<std::string> names;
        for (const std::string& line : Shell.Mixer.Log)
            if (line.rfind("start ", 0) == 0) names.push_back(line.substr(line.find(' ', 6) + 1));
        Shell.Mixer.Log.clear();
        return names;
    }

  private:
    shell_test::Shell& Shell;
};

} // namespace world_test
