#pragma once
// Effects on SDL2_mixer: every sample a chunk in the device's format, every voice a
// mixer channel. The mixer takes all of SDL2_mixer's channels, so one exists at a time.

#include "platform/backend/sdl_audio.h"

#include <map>
#include <vector>

struct Mix_Chunk;

class SdlEffectMixer : public IEffectMixer {
  public:
    // The most voices the mixer opens for all effects together.
    static constexpr int MaxVoices = 256;

    explicit SdlEffectMixer(std::shared_ptr<SdlAudioDevice> device);
    ~SdlEffectMixer() override;
    SdlEffectMixer(const SdlEffectMixer&) = delete;
    SdlEffectMixer& operator=(const SdlEffectMixer&) = delete;

    int LoadSample(const DecodedWave& wave) override;
    void FreeSample(int sample) override;
    int OpenVoice() override;
    void CloseVoice(int voice) override;
    void StartVoice(int voice, int sample, bool looped) override;
    void StopVoice(int voice) override;
    bool IsVoicePlaying(int voice) const override;

  private:
    bool IsOpen(int voice) const;

    std::shared_ptr<SdlAudioDevice> device_;
    std::map<int, Mix_Chunk*> samples_; // nullptr for a wave without samples
    int nextSample_ = 0;
    std::vector<bool> voiceOpen_;
};
