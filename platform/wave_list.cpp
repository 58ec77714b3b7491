#include "platform/wave_list.h"

#include "platform/dxw_format.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

TDXWaveList::TDXWaveList(IEffectMixer& mixer) : mixer_(mixer) {}

TDXWaveList::~TDXWaveList() {
    Clear();
}

void TDXWaveList::Clear() {
    for (TDXWaveItem& item : items_) {
        for (int voice : item.Voices)
            mixer_.CloseVoice(voice);
        mixer_.FreeSample(item.Sample);
    }
    items_.clear();
}

void TDXWaveList::LoadWaves(const std::string& path) {
    std::vector<WaveData> data = ReadDxwFile(path);
    // Every wave is decoded before the old list goes, so a bad one keeps the old list.
    std::vector<DecodedWave> decoded;
    decoded.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        decoded.push_back(DecodeWav(data[i].Wav, path + ": item " + std::to_string(i + 1) + " (\"" +
                                                     data[i].Name + "\")"));
    Clear();
    items_.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        TDXWaveItem item;
        item.Name = std::move(data[i].Name);
        item.Looped = data[i].Looped;
        item.MaxPlayingCount = data[i].MaxPlayingCount;
        item.Sample = mixer_.LoadSample(decoded[i]);
        items_.push_back(std::move(item));
    }
}

TDXWaveItem* TDXWaveList::FindWave(std::string_view name) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (SameName(it->Name, name)) return &*it;
    return nullptr;
}

void TDXWaveList::PlayWave(TDXWaveItem& item) {
    const std::size_t limit = item.Looped ? 1 : std::size_t(item.MaxPlayingCount);
    int voice = -1;
    auto freeVoice = std::find_if(item.Voices.begin(), item.Voices.end(),
                                  [&](int v) { return !mixer_.IsVoicePlaying(v); });
    if (freeVoice != item.Voices.end()) {
        voice = *freeVoice;
        item.Voices.erase(freeVoice);
    } else if (limit == 0 || item.Voices.size() < limit) {
        voice = mixer_.OpenVoice();
    }
    if (voice < 0) {
        // At the limit, or the device has no voice left: the oldest is cut.
        if (item.Voices.empty()) return;
        voice = item.Voices.front();
        item.Voices.pop_front();
    }
    item.Voices.push_back(voice);
    mixer_.StartVoice(voice, item.Sample, item.Looped);
}

void TDXWaveList::StopWave(TDXWaveItem& item) {
    for (int voice : item.Voices)
        mixer_.StopVoice(voice);
}
