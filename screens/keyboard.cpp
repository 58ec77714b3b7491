// The keys of every screen: Esc and Enter on the menus, typing the country and
// the name, the pause key, the fire key and Esc in the game, and Alt+Enter for
// full screen everywhere. Steering is not here: the submarine reads the input
// states.

#include "app/main_form.h"
#include "scores/high_scores.h"
#include "scores/online.h"

#include <string_view>

namespace {

constexpr std::string_view TypingCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";

// A key types the low byte of its code read as a character, when that is one of
// the 62 letters and digits: letter keys give upper case, the numeric pad's 1 to
// 9, its operator keys and F1 to F11 give the lower-case letters.
void TypeInto(std::string& text, int key) {
    const char c = char(key & 0xFF);
    if (TypingCharacters.find(c) != std::string_view::npos) text += c;
}

void RemoveLastCharacter(std::string& text) {
    if (!text.empty()) text.pop_back();
}

bool IsEnterWithoutAlt(int key, TShiftState shift) {
    return key == vk::Return && !(shift & ssAlt);
}

void MainMenuKey(TMainForm& f, int key, TShiftState shift) {
    if (key == vk::Escape) f.GameMainExitClick();
    if (IsEnterWithoutAlt(key, shift) && !f.GameMainExit.Checked)
        f.SwitchScreen(TGameScreen::gsGame);
}

// Three tests on the same key. Fire reads InPlay after the pause key may have
// changed it, so Ctrl+P while paused resumes and fires at once; Ctrl alone
// fires too, and so does each of its auto-repeats.
void GameKey(TMainForm& f, int key, TShiftState shift) {
    if (key == 'P' && !f.Timer_Level.Enabled() && !f.GameMainExit.Checked) {
        f.Game.Paused = !f.Game.Paused;
        f.Game.InPlay = !f.Game.InPlay;
    }
    if ((shift & ssCtrl) && f.Game.InPlay && f.Game.GunsActive && !f.Game.TorpedoInFlight) {
        f.FireTorpedo();
        --f.Game.GunsAmmo;
        if (f.Game.GunsAmmo <= 0) f.Game.GunsActive = false;
    }
    if (key == vk::Escape && !f.Timer_Level.Enabled() && !f.Game.Paused && !f.GameMainExit.Checked) {
        f.Game.InPlay = false;
        f.GameMainExitClick();
    }
}

// Esc on the help and options screens: an open exit dialog is closed first, so
// the main menu comes without it.
void LeaveForMainMenuByEsc(TMainForm& f) {
    if (f.GameMainExit.Checked) f.GameMainExitClick();
    f.SwitchScreen(TGameScreen::gsMainMenu);
}

// Typing is slowed by KeyRepeatDelay, which every key within the limits sets,
// Backspace and keys that type nothing included; Backspace itself is never
// delayed. The limits read Country, the copy the screen refreshes every tick.
void OptionsKey(TMainForm& f, int key) {
    if (key == vk::Escape) LeaveForMainMenuByEsc(f);
    if (key == vk::Back && f.GamegoEdit.Checked) RemoveLastCharacter(f.Edit1.Text);
    if (f.GamegoEdit.Checked && f.CountryTextWidth + 15 <= 180 && f.KeyRepeatDelay == 0 &&
        f.Country.size() <= 9) {
        f.KeyRepeatDelay = 3;
        TypeInto(f.Edit1.Text, key);
    }
}

// The high-score screen is never left with the clear dialog still open.
void HighScoreEsc(TMainForm& f) {
    if (f.GameMainExit.Checked) {
        f.GameMainExitClick();
        f.SwitchScreen(TGameScreen::gsMainMenu);
        if (f.GameClearHighScore.Checked) f.GameClearHighScoreClick();
    } else if (f.GameClearHighScore.Checked) {
        f.SwitchScreen(TGameScreen::gsHighScore);
        f.GameClearHighScoreClick();
    } else {
        f.SwitchScreen(TGameScreen::gsMainMenu);
    }
}

void GameOverKey(TMainForm& f, int key, TShiftState shift) {
    const bool leaveKey = key == vk::Escape || IsEnterWithoutAlt(key, shift);
    if (leaveKey && !QualifiesForHighScores(f.Score) && !f.Timer1.Enabled()) {
        f.Sleep(200);
        f.SwitchScreen(TGameScreen::gsMainMenu);
    }
    if (key == vk::Back && f.GamegoEdit.Checked) RemoveLastCharacter(f.Edit2.Text);
    if (f.GamegoEdit.Checked && f.Edit2.Text.size() < 10) TypeInto(f.Edit2.Text, key);
    // A qualifying score with a name already held goes in at once, also before
    // the name panel has opened.
    if (IsEnterWithoutAlt(key, shift) && InsertHighScore(f.PlayerName, f.Score, false)) {
        if (f.GameSendResult.Checked) {
            auto http = f.Platform().NewHttpClient();
            SubmitScoreOnline(*http, f.MessageBox(), f.Edit2.Text, f.Score, f.Edit1.Text);
        }
        f.SwitchScreen(TGameScreen::gsHighScore);
    }
}

} // namespace

void TMainForm::FormKeyDown(int key, TShiftState shift) {
    switch (CurrentScreen) {
    case TGameScreen::gsNone:
        break;
    case TGameScreen::gsMainMenu:
        MainMenuKey(*this, key, shift);
        break;
    case TGameScreen::gsGame:
        GameKey(*this, key, shift);
        break;
    case TGameScreen::gsHelp:
        if (key == vk::Escape) LeaveForMainMenuByEsc(*this);
        break;
    case TGameScreen::gsOptions:
        OptionsKey(*this, key);
        break;
    case TGameScreen::gsHighScore:
        if (key == vk::Escape) HighScoreEsc(*this);
        break;
    case TGameScreen::gsGameOver:
        GameOverKey(*this, key, shift);
        break;
    }
    if (key == vk::Return && (shift & ssAlt)) GameFullScreenClick();
}
