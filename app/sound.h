#pragma once
// The game's sound effects and music: PlaySound and StopSound on the sound list,
// PlayMusic and StopMusic on the music player, and the music poll that restarts the
// current screen's track once the song has played to its end.

#include "app/game_screen.h"
#include "platform/forms.h"
#include "platform/message_box.h"
#include "platform/music_player.h"
#include "platform/wave_list.h"

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>

// The track of a screen: "1" on the menus, "2" in the game, "3" on the game-over
// screen, "" on gsNone.
std::string ScreenMusicTrack(TGameScreen screen);

class TSound {
  public:
    TSound(TMenuItem& gameSound, TMenuItem& gameMusic, TDXWaveList& waves, IMusicPlayer& music,
           IMessageBox& messages, std::ostream& errorLog);

    // Reads the sound list at a display set-up. A missing or damaged file is
    // reported (the error box and a line on the error log) the first time it fails;
    // the list keeps what it had and the game goes on, silent where names are missing.
    void LoadSoundList(const std::string& gamePath = "Data\\Sound.dxw");

    // Plays the named effect once while GameSound is checked. A name the list does
    // not hold is reported once and then plays nothing.
    void PlaySound(const std::string& name);
    // "all" stops every effect, "button_up" that one; any other name does nothing.
    void StopSound(const std::string& name);

    // Loads "Music\<track>.xm" anew and starts it while GameMusic is checked.
    void PlayMusic(const std::string& track);
    void StopMusic();
    // Once a tick: a song that has wrapped to its first order after a later one is
    // reloaded with the track of the current screen.
    void PollMusic(TGameScreen currentScreen);

    TSongHandle SongHandle() const { return songHandle_; }
    std::int32_t LastSongOrder() const { return lastSongOrder_; }

  private:
    TDXWaveItem* FindOrReport(const std::string& name);
    void Report(const std::string& message);

    TMenuItem& gameSound_;
    TMenuItem& gameMusic_;
    TDXWaveList& waves_;
    IMusicPlayer& music_;
    IMessageBox& messages_;
    std::ostream& errorLog_;

    TSongHandle songHandle_ = 0;
    std::int32_t lastSongOrder_ = 0;
    // Names already reported missing (in lower case), and whether the last reading
    // of the sound list failed (its names then go unreported).
    std::set<std::string> reportedNames_;
    bool soundListFailed_ = false;
};
