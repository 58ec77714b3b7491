// The screen machine: SwitchScreen, the leave steps and the common steps of the
// front-end renderers.

#include "app/main_form.h"

void TMainForm::SwitchScreen(TGameScreen newScreen) {
    LeaveScreen();
    CurrentScreen = newScreen;
    switch (newScreen) {
    case TGameScreen::gsNone:
        break;
    case TGameScreen::gsMainMenu:
        BuildMainMenu();
        break;
    case TGameScreen::gsGame:
        StartNewGame();
        break;
    case TGameScreen::gsHelp:
        BuildHelpScreen();
        break;
    case TGameScreen::gsOptions:
        BuildOptionsScreen();
        break;
    case TGameScreen::gsHighScore:
        BuildHighScoreScreen();
        break;
    case TGameScreen::gsGameOver:
        BuildGameOverScreen();
        break;
    }
}

void TMainForm::LeaveScreen() {
    switch (CurrentScreen) {
    case TGameScreen::gsNone:
        break;
    case TGameScreen::gsMainMenu:
        LeaveMainMenu();
        break;
    case TGameScreen::gsGame:
        LeaveGame();
        break;
    case TGameScreen::gsHelp:
        LeaveHelp();
        break;
    case TGameScreen::gsOptions:
        LeaveOptions();
        break;
    case TGameScreen::gsHighScore:
        LeaveHighScore();
        break;
    case TGameScreen::gsGameOver:
        LeaveGameOver();
        break;
    }
}

void TMainForm::LeaveMainMenu() {
    SpriteEngine.FreeAll();
}

void TMainForm::LeaveGame() {
    SpriteEngine.FreeAll();
    RestartMenuMusic = true;
    StopSound("all");
    LoadPictureList("Data\\GraphicsMenu.dxg");
}

void TMainForm::LeaveHelp() {
    SpriteEngine.FreeAll();
}

void TMainForm::LeaveOptions() {
    SpriteEngine.FreeAll();
    GamegoEdit.Checked = false;
    SaveSettings();
}

void TMainForm::LeaveHighScore() {
    SpriteEngine.FreeAll();
    SaveSettings();
}

void TMainForm::LeaveGameOver() {
    SpriteEngine.FreeAll();
    Game.GameOver = false;
    GameEnterName.Checked = false;
    GamegoEdit.Checked = false;
    GameSendResult.Checked = false;
    SaveSettings();
}

// A settings file that cannot be written is reported once a run; the switch
// that asked for it goes on, so the player is never trapped on a screen.
void TMainForm::SaveSettings() {
    SaveConfigReportingOnce(ConfigTarget, SaveFailureShown);
}

void TMainForm::DrawFrontEndSprites(bool clearSurface) {
    SpriteEngine.MoveAll(16);
    SpriteEngine.FreeDead();
    if (clearSurface) DXDraw.FillSurface(clBlack);
    SpriteEngine.DrawAll();
}

TCanvas& TMainForm::TextCanvas() {
    TCanvas& canvas = DXDraw.SurfaceCanvas();
    canvas.BrushStyle = TBrushStyle::bsClear;
    canvas.Font.Name = FontName;
    return canvas;
}
