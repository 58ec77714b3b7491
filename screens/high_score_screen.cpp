// The high-score table. Its pictures and texts are not laid out yet: the screen shows black.

#include "app/main_form.h"

void TMainForm::BuildHighScoreScreen() {}

void TMainForm::DrawHighScoreFrame() {
    DrawFrontEndSprites(true);
}
