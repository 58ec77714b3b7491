// The per-tick driver: the game's one loop body, run by the frame timer.

#include "app/main_form.h"
#include "screens/palka.h"

void TMainForm::DXTimerTimer(int lagCount) {
    if (!DXDraw.ReadyToDraw()) return;
    DXInput.PollInput();

    if (KeyRepeatDelay > 0) --KeyRepeatDelay;
    if (CaretBlink > 0) --CaretBlink;

    // The caret blinks 14 ticks on and 16 off. A new one is made on every tick of
    // the shown half; they lie on top of each other and show as one.
    if (GamegoEdit.Checked && CaretBlink > 15 && !CaretPictureMissing) {
        // A list without the caret's picture would raise on every tick of the
        // shown half: it is reported once, and typing goes on without a caret.
        try {
            TSprite::Create<Palka>(SpriteEngine.EngineRoot);
        } catch (const std::exception&) {
            CaretPictureMissing = true;
            throw;
        }
    }
    if (CaretBlink <= 15) {
        if (CaretBlink == 0) CaretBlink = 30;
        SpriteEngine.KillAllOf<Palka>();
    }

    // A maximised window becomes full screen before this tick draws.
    if (FormResized) {
        FormResized = false;
        if (WindowState() == TWindowState::wsMaximized) GameFullScreenClick();
    }

    switch (CurrentScreen) {
    case TGameScreen::gsNone:
        break;
    case TGameScreen::gsMainMenu:
        DrawMainMenuFrame();
        break;
    case TGameScreen::gsGame:
        SpriteEngine.MoveAll(lagCount);
        GameFrame();
        break;
    case TGameScreen::gsHelp:
        DrawHelpFrame();
        break;
    case TGameScreen::gsOptions:
        DrawOptionsFrame();
        break;
    case TGameScreen::gsHighScore:
        DrawHighScoreFrame();
        break;
    case TGameScreen::gsGameOver:
        DrawGameOverFrame();
        break;
    }

    DXDraw.PresentFrame();
    Sound.PollMusic(CurrentScreen);
}
