// The game itself is not built yet: its screen shows an empty, black sea, over
// which the pause-and-quit dialog still opens and answers.

#include "app/main_form.h"

void TMainForm::StartNewGame() { InPlay = true; }

void TMainForm::GameFrame() {
    SpriteEngine.FreeDead();
    DXDraw.FillSurface(clBlack);
    SpriteEngine.DrawAll();
}

void TMainForm::Timer_LevelTimer() { Timer_Level.SetEnabled(false); }

void TMainForm::Timer_NitroTimer() { Timer_Nitro.SetEnabled(false); }
