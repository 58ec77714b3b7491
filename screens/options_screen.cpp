// The options panel. Its pictures and texts are not laid out yet: the screen shows black.

#include "app/main_form.h"

void TMainForm::BuildOptionsScreen() {}

void TMainForm::DrawOptionsFrame() {
    DrawFrontEndSprites(true);
}
