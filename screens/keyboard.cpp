// The keys of every screen. So far only the full-screen key: Alt+Enter.

#include "app/main_form.h"

void TMainForm::FormKeyDown(int key, TShiftState shift) {
    if (key == vk::Return && (shift & ssAlt)) GameFullScreenClick();
}
