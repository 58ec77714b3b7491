#pragma once
// The window, its display and its events: what the SDL back end provides and
// FakeVideoDevice imitates for tests.

#include "platform/events.h"
#include "platform/surface.h"

#include <string>

enum class TBorderStyle { bsSingle, bsNone };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TCursor { crHidden, crDefault, crHandPoint, crIBeam };

struct WindowPlacement {
    int Left = 0;
    int Top = 0;
    TWindowState State = TWindowState::wsNormal;
};

// The size in pixels of the desktop the window is on.
struct DesktopSize {
    int Width = 0;
    int Height = 0;
};

// The keys and joystick directions the input states are read from, by position.
enum class PhysicalKey { W, S, A, D, Up, Down, Left, Right, Pad8, Pad2, Pad4, Pad6, Count };

class IVideoDevice {
  public:
    virtual ~IVideoDevice() = default;

    // The window. It exists (hidden) from the start; the first ShowWindow centres it.
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetBorderStyle(TBorderStyle style) = 0;
    virtual void SetWindowState(TWindowState state) = 0;
    virtual TWindowState GetWindowState() = 0;
    virtual void ShowWindow() = 0;
    virtual WindowPlacement GetPlacement() = 0; // outer top-left corner
    virtual void SetPlacement(const WindowPlacement& placement) = 0;

    // The display: a 794 x 600 client area in a window, or the whole screen with
    // the 800 x 600 surface scaled to fit. Throws std::runtime_error on failure.
    virtual void CreateDisplay(bool fullScreen) = 0;
    virtual void DestroyDisplay() = 0;
    virtual bool DisplayReady() = 0;
    // Whether the display wants a frame even if it is the one it shows: it was
    // just set up or uncovered, a second has passed since the last present, or
    // a frame held back for the display's refresh is due.
    virtual bool NeedsFrame() = 0;
    // Shows the surface, or holds it back when the display's refresh has not
    // come since the last one shown. It never waits for the refresh.
    virtual void Present(const Surface& surface) = 0;
    // Whether a frame presented now would be shown at once, not held back.
    virtual bool ShowsFrameNow() = 0;
    // A newer frame exists but is not drawn yet: the display asks for it
    // (NeedsFrame) when its refresh comes, as for a frame held back.
    virtual void HoldFrame() = 0;

    virtual void SetCursor(TCursor cursor) = 0;
    // Moves the system pointer as an absolute pointer event does: dx and dy run
    // from 0 to 65535 across the desktop.
    virtual void MovePointerAbsolute(int dx, int dy) = 0;
    // The desktop that MovePointerAbsolute's 0..65535 spans.
    virtual DesktopSize GetDesktopSize() = 0;

    // Waits up to timeoutMs for the next event; false when none came.
    virtual bool WaitEvent(PlatformEvent& event, int timeoutMs) = 0;

    // Held states, read without side effects.
    virtual bool KeyHeld(PhysicalKey key) = 0;
    // Axis of joystick or game controller 0, -32768..32767; 0 when there is none.
    virtual int JoystickAxis(int axis) = 0;

    // Opens a web address in the user's browser. No shell sees the address.
    virtual void OpenUrl(const std::string& url) = 0;
};
