// The help pages. Its pictures and texts are not laid out yet: the screen shows black.

#include "app/main_form.h"

void TMainForm::BuildHelpScreen() {}

void TMainForm::DrawHelpFrame() {
    DrawFrontEndSprites(true);
}

void TMainForm::ParkPointer() {}
