#pragma once
// XM music on libxmp. The audio thread renders the playing song through Render
// (SDL2_mixer's music hook calls it); the game's thread loads, starts, frees and
// polls songs. The order each song is playing is handed over in an atomic, and the
// playing song is guarded by a mutex that Render holds while it mixes, so freeing
// the song the audio thread plays waits for that mix to finish. The player takes
// SDL2_mixer's one music hook, so one player exists at a time.

#include "platform/backend/sdl_audio.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class XmpMusicPlayer : public IMusicPlayer {
  public:
    // Renders at `rate` Hz in 1 or 2 channels. With a usable device the player
    // installs itself as the device's music hook; with none (nullptr or unusable)
    // nothing calls Render, and songs load and stay at order 0.
    XmpMusicPlayer(int rate, int channels, std::shared_ptr<SdlAudioDevice> device);
    ~XmpMusicPlayer() override;
    XmpMusicPlayer(const XmpMusicPlayer&) = delete;
    XmpMusicPlayer& operator=(const XmpMusicPlayer&) = delete;

    TSongHandle SongLoadFromFile(const std::string& path) override;
    void SongPlay(TSongHandle song) override;
    void SongFree(TSongHandle song) override;
    int SongGetOrder(TSongHandle song) override;

    // Writes `frames` frames of interleaved signed 16-bit samples of the playing song
    // (silence without one). Once the song has played to its end it goes on from
    // order 0, whatever the module's restart position.
    void Render(std::int16_t* out, int frames);
    int OutputChannels() const { return channels_; }

  private:
    struct Song;

    int rate_;
    int channels_;
    std::shared_ptr<SdlAudioDevice> device_;
    // Loaded songs; only the game's thread touches the map.
    std::map<TSongHandle, std::unique_ptr<Song>> songs_;
    TSongHandle nextHandle_ = 1;
    std::mutex playMutex_;
    Song* playing_ = nullptr; // guarded by playMutex_
};
