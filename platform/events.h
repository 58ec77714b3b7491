#pragma once
// What the window reports to the loop, in plain types.

#include "platform/keys.h"

enum class EventKind {
    KeyDown,      // Key, Shift (auto-repeats included)
    MouseMove,    // X, Y in surface pixels, Shift
    MouseDown,    // Button, X, Y, Shift
    CloseRequest, // close box, window manager, Alt+F4
    FocusGained,
    FocusLost,
    Resized, // size, border or maximise state changed
};

struct PlatformEvent {
    EventKind Kind = EventKind::KeyDown;
    int Key = 0;
    TShiftState Shift = 0;
    int X = 0;
    int Y = 0;
    TMouseButton Button = TMouseButton::mbLeft;
};
