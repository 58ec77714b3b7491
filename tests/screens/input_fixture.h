#pragma once
// A started window on the fakes for the key, pointer and dialog tests: the
// handlers are called as the window calls them, and the effects the player
// notices (screen, dialogs, highlight, pointer shape, sounds) are read back.

#include "tests/app/shell_fixture.h"

#include "screens/menu_sprites.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace input_test {

// A 16-bit mono sound of `samples` samples: each effect gets a length of its
// own, so the fake mixer's log, which names a sample by its length, tells them
// apart across every reading of the sound list.
inline std::vector<std::uint8_t> WavOfLength(int samples) {
    std::vector<std::uint8_t> w = shell_test::TinyWav();
    w.resize(44);
    const std::uint32_t data = std::uint32_t(samples) * 2;
    for (int i = 0; i < 4; ++i) {
        w[40 + i] = std::uint8_t(data >> (8 * i));
        w[4 + i] = std::uint8_t((data + 36) >> (8 * i));
    }
    for (int i = 0; i < samples; ++i) {
        w.push_back(std::uint8_t(i * 7));
        w.push_back(std::uint8_t(i));
    }
    return w;
}

// For traces: the screen by its number.
inline const char* ScreenName(TGameScreen screen) {
    static const char* const names[] = {"none",    "1",          "main menu", "game",     "help",
                                        "options", "high score", "7",         "game over"};
    const auto n = std::size_t(screen);
    return n < std::size(names) ? names[n] : "?";
}

class InputShell : public shell_test::Shell {
  public:
    InputShell() {
        std::vector<WaveData> items;
        int length = 4;
        for (const char* name : {"button_up", "button_down", "pause", "after_pause", "gameOver"}) {
            WaveData w;
            w.Name = name;
            w.MaxPlayingCount = 1;
            w.Wav = WavOfLength(length++);
            items.push_back(std::move(w));
        }
        WriteDxwFile("Data/Sound.dxw", items);
        EXPECT_TRUE(Start());
        for (int i = 0; i < F().DXWaveList.ItemCount(); ++i) {
            const TDXWaveItem& w = F().DXWaveList.WaveAt(i);
            SoundByLength[Mixer.SampleNames[w.Sample]] = w.Name;
        }
        Mixer.Log.clear();
    }

    // The handlers as the window calls them.
    void Move(int x, int y) { F().DXDrawMouseMove(0, x, y); }
    void Click(int x, int y, TMouseButton button = TMouseButton::mbLeft) {
        Move(x, y);
        F().DXDrawMouseDown(button, 0, x, y);
    }
    void Key(int key, TShiftState shift = 0) { F().FormKeyDown(key, shift); }

    // Shows the screen afresh with the dialogs asked for open; no pause, no
    // banner, the game-over countdown run out, no sounds yet.
    void Show(TGameScreen screen, bool exitOpen = false, bool clearOpen = false) {
        TMainForm& f = F();
        f.Game.Paused = false;
        if (f.GameMainExit.Checked) f.GameMainExitClick();
        if (f.GameClearHighScore.Checked) f.GameClearHighScoreClick();
        f.SwitchScreen(screen);
        f.Timer1.SetEnabled(false);
        f.Timer_Level.SetEnabled(false);
        if (clearOpen) f.GameClearHighScoreClick();
        if (exitOpen) f.GameMainExitClick();
        Ticks(1);
        Mixer.Log.clear();
        Video.OpenedUrls.clear();
    }

    // The names of the effects started since the last call.
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const std::string& line : Mixer.Log) {
            if (line.rfind("start ", 0) != 0) continue;
            const std::string length = line.substr(line.find(' ', 6) + 1);
            names.push_back(SoundByLength.count(length) ? SoundByLength[length] : length);
        }
        Mixer.Log.clear();
        return names;
    }

    // The pictures of the live highlights, joined by spaces; "" for none.
    std::string Highlights() {
        std::string shown;
        for (TMenuGame* h : SpritesOf<TMenuGame>())
            shown += (shown.empty() ? "" : " ") + h->Picture->Name;
        return shown;
    }

    std::map<std::string, std::string> SoundByLength;
};

} // namespace input_test
