// Reads the screen back from the X server, so tests see what the player sees.

#include "platform/backend/sdl_platform.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool CaptureScreenForTest(int x, int y, int width, int height, Surface& out) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
    bool ok = image != nullptr;
    if (ok) {
        out.Resize(width, height);
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px)
                out.Row(py)[px] =
                    0xFF000000u | (std::uint32_t(XGetPixel(image, px, py)) & 0xFFFFFFu);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return ok;
}
