// The game itself is not built yet: its screen stands empty.

#include "app/main_form.h"

void TMainForm::StartNewGame() {}

void TMainForm::GameFrame() {}

void TMainForm::Timer_LevelTimer() {
    Timer_Level.SetEnabled(false);
}

void TMainForm::Timer_NitroTimer() {
    Timer_Nitro.SetEnabled(false);
}
