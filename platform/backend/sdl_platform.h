#pragma once
// The real back ends, on SDL2, SDL2_ttf and fontconfig. Plain types only: no SDL
// type leaves platform/backend.

#include "platform/font_renderer.h"
#include "platform/message_box.h"
#include "platform/video_device.h"

#include <memory>
#include <string>

// The window and display on SDL2. Throws std::runtime_error when SDL cannot
// open a window.
std::unique_ptr<IVideoDevice> CreateSdlVideoDevice();

// Text in the face fontconfig finds for "Arial": Liberation Sans or another face
// with Arial's metrics. Throws std::runtime_error naming the problem when no
// such face is installed, rather than drawing with other widths.
std::unique_ptr<IFontRenderer> CreateTtfFontRenderer();

// Message boxes on SDL, titled with the application's title; a message that no
// box can show (there is no desktop) goes to standard error after the prefix.
std::unique_ptr<IMessageBox> CreateSdlMessageBox(const std::string& title,
                                                 const std::string& errorLinePrefix);

// The Windows virtual-key code of a key, from its SDL scancode (a USB usage
// number) and keycode; 0 for a key the game has no code for.
int VirtualKeyFromScancode(int scancode, int keycode, bool numLock);

// Tests only: asks the window to close as the window manager would.
void PostCloseRequestForTest();

// Tests only: reads what the X server shows in a rectangle of the screen.
// Returns false when there is no X display.
bool CaptureScreenForTest(int x, int y, int width, int height, Surface& out);

// Tests only: a window manager looks after the X display's windows.
bool WindowManagerRunningForTest();

// Tests only: plugs in a virtual two-axis stick (after the video device is
// made) and holds it at (x, y); false when SDL cannot make one.
bool HoldVirtualJoystickForTest(int x, int y);
