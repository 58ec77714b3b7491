#pragma once
// The sound device, opened once on SDL2_mixer and shared by the effects and the
// music, and the factories that the game's start-up calls. Plain types only.

#include "platform/effect_mixer.h"
#include "platform/music_player.h"

#include <memory>

// The device at a fixed 44100 Hz, 16-bit, stereo. It opens when the first user
// acquires it and closes when the last one lets go. When no device can be opened
// (or it grants another format), it is not Usable and everything stays silent.
class SdlAudioDevice {
  public:
    static constexpr int RequestedRate = 44100;
    static constexpr int RequestedChannels = 2;

    static std::shared_ptr<SdlAudioDevice> Acquire();
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Usable() const { return usable_; }
    int Rate() const { return rate_; }
    int Channels() const { return channels_; }

  private:
    SdlAudioDevice();
    bool subsystem_ = false; // SDL's sound subsystem is initialised
    bool usable_ = false;
    int rate_ = RequestedRate;
    int channels_ = RequestedChannels;
};

// The effects on SDL2_mixer channels; without a usable device a silent mixer.
// The mixer must outlive the sound list that uses it.
std::unique_ptr<IEffectMixer> CreateSdlEffectMixer();
// XM music on libxmp, rendered into SDL2_mixer's music hook. Without a usable
// device songs still load and report order 0, silently.
std::unique_ptr<IMusicPlayer> CreateXmpMusicPlayer();
