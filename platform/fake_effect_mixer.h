#pragma once
// A mixer for tests: voices play until the test ends them with Finish, and every
// start and stop is recorded as text ("start 3 boom", "stop 3").

#include "platform/effect_mixer.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class FakeEffectMixer : public IEffectMixer {
  public:
    // Sample numbers name the sample in the log: the first sample of a wave with 7
    // samples is shown as "7", unless a test sets SampleNames.
    std::vector<std::string> Log;
    std::map<int, std::string> SampleNames;
    int VoiceLimit = 1000;

    int LoadSample(const DecodedWave& wave) override {
        int sample = nextSample_++;
        SampleNames.emplace(sample, std::to_string(wave.Samples.size()));
        return sample;
    }
    void FreeSample(int sample) override {
        for (auto& [voice, playing] : playing_)
            if (playing == sample) playing = -1;
        SampleNames.erase(sample);
    }
    int OpenVoice() override {
        if (int(open_.size()) >= VoiceLimit) return -1;
        int voice = nextVoice_++;
        open_.insert(voice);
        playing_[voice] = -1;
        return voice;
    }
    void CloseVoice(int voice) override {
        open_.erase(voice);
        playing_.erase(voice);
    }
    void StartVoice(int voice, int sample, bool looped) override {
        playing_[voice] = sample;
        Log.push_back("start " + std::to_string(voice) + " " + SampleNames[sample] +
                      (looped ? " looped" : ""));
    }
    void StopVoice(int voice) override {
        if (playing_[voice] >= 0) Log.push_back("stop " + std::to_string(voice));
        playing_[voice] = -1;
    }
    bool IsVoicePlaying(int voice) const override {
        auto it = playing_.find(voice);
        return it != playing_.end() && it->second >= 0;
    }

    // The effect on the voice has played to its end.
    void Finish(int voice) { playing_[voice] = -1; }
    int OpenVoices() const { return int(open_.size()); }
    int PlayingVoices() const {
        int n = 0;
        for (const auto& [voice, sample] : playing_)
            n += sample >= 0;
        return n;
    }

  private:
    int nextSample_ = 0;
    int nextVoice_ = 0;
    std::set<int> open_;
    std::map<int, int> playing_;
};
