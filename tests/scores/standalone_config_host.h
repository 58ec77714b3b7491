#pragma once
// The main window's part that Config.cfg reads and writes, standing alone: the
// flags, the two text fields and their copies, a full-screen switch that only
// counts and toggles, and a recording message box.

#include "platform/forms.h"
#include "platform/message_box.h"
#include "scores/config.h"
#include "scores/high_scores.h"

#include <string>

struct StandaloneConfigHost {
    TMenuItem fullScreen, music, sound;
    TEdit edit1, edit2;
    std::string country, playerName;
    RecordingMessageBox messages;
    int fullScreenClicks = 0;
    ConfigHost host{fullScreen,
                    music,
                    sound,
                    edit1,
                    edit2,
                    country,
                    playerName,
                    [this] {
                        ++fullScreenClicks;
                        fullScreen.Checked = !fullScreen.Checked;
                    },
                    messages};

    StandaloneConfigHost() { StartValues(); }
    StandaloneConfigHost(const StandaloneConfigHost&) = delete;
    StandaloneConfigHost& operator=(const StandaloneConfigHost&) = delete;

    // The values start-up sets before it reads the file, the table included.
    void StartValues() {
        fullScreen.Checked = false;
        music.Checked = sound.Checked = true;
        edit1.Text = edit2.Text = country = playerName = "";
        HighScores = DefaultHighScores;
        fullScreenClicks = 0;
        host.UnreadReason.clear();
    }
};
