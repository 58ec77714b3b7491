#pragma once
// The music library: XM modules loaded from files, played in the background and
// polled for the order being played. The real player sits on libxmp and
// SDL2_mixer (platform/backend/); tests use FakeMusicPlayer
// (platform/fake_music_player.h).

#include <cstdint>
#include <string>

// 0 means no song. A handle is never given out twice, so a freed one stays harmless.
using TSongHandle = std::uint32_t;

class IMusicPlayer {
  public:
    virtual ~IMusicPlayer() = default;
    // Loads an XM module; a missing or unreadable file gives 0 and no message.
    virtual TSongHandle SongLoadFromFile(const std::string& path) = 0;
    // Starts the song from its beginning; it plays on without further calls. Only
    // one song plays at a time: starting one stops the one before.
    virtual void SongPlay(TSongHandle song) = 0;
    // Stops the song and frees it; the handle is invalid afterwards.
    virtual void SongFree(TSongHandle song) = 0;
    // The order being played, 0 while the first plays and 0 again once the song has
    // played to its end. 0 for a handle that is not loaded.
    virtual int SongGetOrder(TSongHandle song) = 0;
};
