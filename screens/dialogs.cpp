// The exit dialog (also the game's pause-and-quit dialog), the clear dialog of
// the high-score screen, the sound and music flags, and closing the window.

#include "app/main_form.h"
#include "screens/menu_sprites.h"

namespace {
bool ExitDialogCanOpenOn(TGameScreen screen) {
    switch (screen) {
    case TGameScreen::gsMainMenu:
    case TGameScreen::gsGame:
    case TGameScreen::gsHelp:
    case TGameScreen::gsOptions:
    case TGameScreen::gsHighScore:
        return true;
    default:
        return false;
    }
}
} // namespace

void TMainForm::GameMainExitClick() {
    if (!ExitDialogCanOpenOn(CurrentScreen) || Game.Paused) return;
    GameMainExit.Checked = !GameMainExit.Checked;
    if (GameMainExit.Checked) {
        SetCaption("Halvorne [Pause]");
        DXDraw.SetCursor(TCursor::crHandPoint);
        PlaySound("pause");
        ShowExitDialog();
    } else {
        SetCaption("Halvorne");
        DXDraw.SetCursor(TCursor::crHidden);
        PlaySound("after_pause");
        SpriteEngine.KillAllOf<TMenu>();
        SpriteEngine.KillAllOf<TMenuGame>();
    }
}

void TMainForm::ShowExitDialog() {
    TSprite::Create<TMainExit>(SpriteEngine.EngineRoot);
    TSprite::Create<TMainExit_Word>(SpriteEngine.EngineRoot);
}

void TMainForm::GameClearHighScoreClick() {
    GameClearHighScore.Checked = !GameClearHighScore.Checked;
    if (GameClearHighScore.Checked) {
        TSprite::Create<TClearHighScore>(SpriteEngine.EngineRoot);
        TSprite::Create<TClearHighScore_Word>(SpriteEngine.EngineRoot);
    } else {
        SpriteEngine.KillAllOf<TMenu>();
        SpriteEngine.KillAllOf<TMenuGame>();
    }
}

void TMainForm::GameSoundClick() {
    GameSound.Checked = !GameSound.Checked;
}

void TMainForm::GameMusicClick() {
    GameMusic.Checked = !GameMusic.Checked;
}

// A request to close the window never closes it: it opens the exit dialog
// where Esc could.
void TMainForm::FormClose() {
    if (GameMainExit.Checked) return;
    if (CurrentScreen == TGameScreen::gsGame) {
        if (Timer_Level.Enabled()) return;
        Game.InPlay = false;
    }
    Game.Paused = false;
    GameMainExitClick();
}
