#include "app/sound.h"

#include "app/platform_services.h"
#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <stdexcept>

std::string ScreenMusicTrack(TGameScreen screen) {
    switch (screen) {
    case TGameScreen::gsMainMenu:
    case TGameScreen::gsHelp:
    case TGameScreen::gsOptions:
    case TGameScreen::gsHighScore:
        return "1";
    case TGameScreen::gsGame:
        return "2";
    case TGameScreen::gsGameOver:
        return "3";
    case TGameScreen::gsNone:
        break;
    }
    return "";
}

TSound::TSound(TMenuItem& gameSound, TMenuItem& gameMusic, TDXWaveList& waves, IMusicPlayer& music,
               IMessageBox& messages, std::ostream& errorLog)
    : gameSound_(gameSound), gameMusic_(gameMusic), waves_(waves), music_(music),
      messages_(messages), errorLog_(errorLog) {}

void TSound::Report(const std::string& message) {
    errorLog_ << ErrorLinePrefix << message << std::endl;
    messages_.ShowError(message);
}

void TSound::LoadSoundList(const std::string& gamePath) {
    try {
        waves_.LoadWaves(LocalPath(gamePath));
        soundListFailed_ = false;
    } catch (const std::runtime_error& e) {
        // Every display set-up reads the list again; a file that stays broken is
        // reported only at the first of them.
        if (!soundListFailed_) Report(e.what());
        soundListFailed_ = true;
    }
}

TDXWaveItem* TSound::FindOrReport(const std::string& name) {
    TDXWaveItem* item = waves_.FindWave(name);
    if (item || soundListFailed_) return item;
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (reportedNames_.insert(key).second) Report("Wave '" + name + "' not found");
    return nullptr;
}

void TSound::PlaySound(const std::string& name) {
    if (!gameSound_.Checked) return;
    if (TDXWaveItem* item = FindOrReport(name)) waves_.PlayWave(*item);
}

void TSound::StopSound(const std::string& name) {
    if (name == "all") {
        for (int i = 0; i < waves_.ItemCount(); ++i)
            waves_.StopWave(waves_.WaveAt(i));
    } else if (name == "button_up") {
        if (TDXWaveItem* item = FindOrReport(name)) waves_.StopWave(*item);
    }
}

void TSound::PlayMusic(const std::string& track) {
    if (!gameMusic_.Checked) return;
    lastSongOrder_ = 0;
    if (songHandle_ != 0) music_.SongFree(songHandle_);
    songHandle_ = music_.SongLoadFromFile(LocalPath("Music\\" + track + ".xm"));
    if (songHandle_ != 0) music_.SongPlay(songHandle_);
}

void TSound::StopMusic() {
    if (songHandle_ != 0) music_.SongFree(songHandle_);
    songHandle_ = 0;
}

void TSound::PollMusic(TGameScreen currentScreen) {
    if (songHandle_ == 0) return;
    // The order is read once: the song plays on between two readings, and a wrap
    // seen by the check but not stored after it would be missed.
    int order = music_.SongGetOrder(songHandle_);
    if (order == 0 && lastSongOrder_ != 0) {
        // Without a screen there is no track to restart, and the wrap stays pending.
        std::string track = ScreenMusicTrack(currentScreen);
        if (!track.empty()) PlayMusic(track);
        return;
    }
    lastSongOrder_ = order;
}
