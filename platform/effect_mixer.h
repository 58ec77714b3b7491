#pragma once
// The sound device as the sound list sees it: decoded samples that play on voices.
// A voice is one playing slot of the device; the sound list decides which voice an
// effect starts on. The real mixer sits on SDL2_mixer (platform/backend/); the
// silent one below stands in when there is no usable device, and tests use
// FakeEffectMixer (platform/fake_effect_mixer.h).

#include "platform/wav_format.h"

class IEffectMixer {
  public:
    virtual ~IEffectMixer() = default;
    // Keeps a copy of the wave in the device's own format; returns its sample number.
    virtual int LoadSample(const DecodedWave& wave) = 0;
    // Stops every voice that plays the sample, then forgets it.
    virtual void FreeSample(int sample) = 0;
    // A new voice, or -1 when the device has no more.
    virtual int OpenVoice() = 0;
    // Stops the voice and gives it back.
    virtual void CloseVoice(int voice) = 0;
    // Cuts whatever the voice plays and starts the sample on it from its beginning.
    virtual void StartVoice(int voice, int sample, bool looped) = 0;
    virtual void StopVoice(int voice) = 0;
    virtual bool IsVoicePlaying(int voice) const = 0;
};

// No usable device: everything is accepted and nothing sounds.
class SilentEffectMixer : public IEffectMixer {
  public:
    int LoadSample(const DecodedWave&) override { return 0; }
    void FreeSample(int) override {}
    int OpenVoice() override { return 0; }
    void CloseVoice(int) override {}
    void StartVoice(int, int, bool) override {}
    void StopVoice(int) override {}
    bool IsVoicePlaying(int) const override { return false; }
};
