#pragma once
// The desktop the real-window tests run on. They run twice: on the bare X
// server, and under a window manager that the test binary starts itself, on an
// Xvfb of its own, when HALVORNE_TEST_WINDOW_MANAGER holds its command
// (openbox, as a new user might have). What the window manager does to a
// window is read back here.

#include <string>
#include <vector>

namespace test_support {

// _NET_FRAME_EXTENTS of a window: the frame's width on each side, all 0 when
// the window has no frame (or no window manager gave it one).
struct FrameExtents {
    long Left = 0, Right = 0, Top = 0, Bottom = 0;
    bool Any() const { return Left > 0 || Right > 0 || Top > 0 || Bottom > 0; }
};
FrameExtents FrameExtentsOf(unsigned long window);

// The names of the atoms a window's atom-list property holds (_NET_WM_STATE,
// _NET_WM_ALLOWED_ACTIONS).
std::vector<std::string> AtomsOf(unsigned long window, const char* property);
bool HasAtom(unsigned long window, const char* property, const std::string& name);

// Asks the window manager to maximise a window, as a pager or a key binding does.
bool RequestMaximise(unsigned long window);

// The size of the screen.
struct ScreenSize {
    int Width = 0, Height = 0;
};
ScreenSize ScreenSizeNow();

} // namespace test_support
