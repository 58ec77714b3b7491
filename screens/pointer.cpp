// The pointer over the display. So far it is only followed.

#include "app/main_form.h"

void TMainForm::DXDrawMouseMove(TShiftState, int x, int y) {
    MouseX = x;
    MouseY = y;
}

void TMainForm::DXDrawMouseDown(TMouseButton, TShiftState, int, int) {}
