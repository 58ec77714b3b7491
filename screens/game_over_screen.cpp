// The game-over screen. Its pictures and texts are not laid out yet: the screen shows black.

#include "app/main_form.h"

void TMainForm::BuildGameOverScreen() {}

void TMainForm::DrawGameOverFrame() {
    DrawFrontEndSprites(true);
}

void TMainForm::Timer1Timer() {
    Timer1.SetEnabled(false);
}

void TMainForm::GameEnterNameClick() {
    GameEnterName.Checked = !GameEnterName.Checked;
}

void TMainForm::GameSendResultClick() {
    GameSendResult.Checked = !GameSendResult.Checked;
}
