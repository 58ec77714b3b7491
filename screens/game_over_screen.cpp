// The game-over screen: five seconds of the game-over picture, then, for a score
// that makes the table, the name panel with the score, the name and the
// send-result box.

#include "app/main_form.h"
#include "platform/rounding.h"
#include "scores/high_scores.h"
#include "screens/menu_sprites.h"
#include "screens/screen_text.h"

#include <string>

namespace {
// The left edge of a text centred on x 400; half pixels round to even.
int CentredOn400(TCanvas& canvas, const std::string& text) {
    return 400 - int(RoundHalfEven(canvas.TextPixelWidth(text) / 2.0));
}
} // namespace

void TMainForm::BuildGameOverScreen() {
    AddStaticSprite("gameOver", 0, 0, -1);
    PlayMusic("3");
    // A fresh countdown, whatever state the timer was in.
    Timer1.SetEnabled(false);
    Timer1.SetEnabled(true);
    Timer1.SetInterval(5000);
    PlaySound("gameOver");
}

void TMainForm::DrawGameOverFrame() {
    DrawFrontEndSprites(true);
    if (!GameEnterName.Checked) return;
    PlayerName = Edit2.Text;
    TCanvas& canvas = TextCanvas();
    canvas.Font.Size = 20;
    const std::string score = std::to_string(Score);
    WriteText(canvas, clBlack, 20, CentredOn400(canvas, score), 210, score);
    WriteText(canvas, clBlack, 20, CentredOn400(canvas, PlayerName), 310, PlayerName);
    DXDraw.ReleaseCanvas();
}

// The end of the pause: the timer fires once.
void TMainForm::Timer1Timer() {
    Timer1.SetEnabled(false);
    if (CurrentScreen != TGameScreen::gsGameOver) return;
    DXDraw.SetCursor(TCursor::crDefault);
    if (QualifiesForHighScores(Score)) GameEnterNameClick();
}

void TMainForm::GameEnterNameClick() {
    GameEnterName.Checked = !GameEnterName.Checked;
    if (!GameEnterName.Checked) return;
    TSprite::Create<TEnter_Name>(SpriteEngine.EngineRoot);
    // A name kept from before is shown and accepted as it is; with none, typing
    // starts at once.
    GamegoEdit.Checked = Edit2.Text.empty();
}

void TMainForm::GameSendResultClick() {
    GameSendResult.Checked = !GameSendResult.Checked;
    SpriteEngine.KillAllOf<TEnter_Name_Send>();
    if (GameSendResult.Checked) TSprite::Create<TEnter_Name_Send>(SpriteEngine.EngineRoot);
}
