#pragma once
// The sound list: the named effects of a .dxw file, each loaded into the effect
// mixer, with the voices each one is sounding on.

#include "platform/effect_mixer.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct TDXWaveItem {
    std::string Name;
    bool Looped = false;
    int MaxPlayingCount = 0; // voices that may sound at once; 0: no limit
    int Sample = -1;         // in the mixer
    std::deque<int> Voices;  // oldest start first
};

class TDXWaveList {
  public:
    explicit TDXWaveList(IEffectMixer& mixer);
    ~TDXWaveList();
    TDXWaveList(const TDXWaveList&) = delete;
    TDXWaveList& operator=(const TDXWaveList&) = delete;

    // Reads the list anew from a .dxw file, ending every effect that sounds. A
    // missing or damaged file (or a damaged wave in it) throws std::runtime_error
    // naming the file, and the previous list stays as it was.
    void LoadWaves(const std::string& path);

    // The item of that name, compared without regard to case; of two equal names the
    // later one. nullptr when the list holds no such name. Items live until the next
    // LoadWaves.
    TDXWaveItem* FindWave(std::string_view name);
    TDXWaveItem& WaveAt(int index) { return items_.at(std::size_t(index)); }
    int ItemCount() const { return int(items_.size()); }

    // Starts the item from its beginning without waiting: on one of its voices that
    // has ended, else on a new voice while its limit allows, else on its oldest voice,
    // which is cut. A looped item has a single voice, which starts again.
    void PlayWave(TDXWaveItem& item);
    // Stops every voice of the item.
    void StopWave(TDXWaveItem& item);

  private:
    void Clear();

    IEffectMixer& mixer_;
    std::vector<TDXWaveItem> items_;
};
