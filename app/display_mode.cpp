// Window and full screen, and opening web pages.

#include "app/main_form.h"

void TMainForm::GameFullScreenClick() {
    GameFullScreen.Checked = !GameFullScreen.Checked;
    GamegoEdit.Checked = false;
    if (GameFullScreen.Checked) {
        DXDraw.FinalizeDisplay();
        if (!DXDraw.FullScreenOption) SaveWindowPlacement();
        DXDraw.FullScreenOption = true;
        DXDraw.Display = TDXDrawDisplay{800, 600, 32};
        try {
            DXDraw.InitializeDisplay();
            return;
        } catch (const std::exception& e) {
            // Without a full-screen display there would be no picture and no
            // ticks: say why, and go back to the window.
            MessageBox().ShowError(e.what());
            GameFullScreen.Checked = false;
        }
    }
    DXDraw.FinalizeDisplay();
    if (DXDraw.FullScreenOption) RecallWindowPlacement();
    DXDraw.FullScreenOption = false;
    DXDraw.InitializeDisplay();
    SetWindowState(TWindowState::wsNormal);
}

void TMainForm::DXDrawInitializing() {
    if (DXDraw.FullScreenOption) {
        SetBorderStyle(TBorderStyle::bsNone);
    } else {
        SetWindowState(TWindowState::wsNormal);
        SetBorderStyle(TBorderStyle::bsSingle);
    }
}

// The address goes to the desktop's opener as it is; no shell sees it, and
// whatever the opener does is not reported.
void TMainForm::GoWeb(const std::string& url) {
    Services.Video.OpenUrl(url);
}
