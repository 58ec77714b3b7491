#pragma once
// Whether a window manager looks after the windows of an X display.

struct _XDisplay;

// The root names a check window that names itself. A window manager that has
// ended leaves the root's entry behind, naming a window that is gone.
bool X11WindowManagerRunning(_XDisplay* display);
