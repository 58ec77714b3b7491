#include "platform/backend/x11_window_manager.h"

#include "platform/backend/sdl_platform.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Swallows the error of a property read from a window that is gone.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The window that a window's _NET_SUPPORTING_WM_CHECK names, or None.
Window SupportingWindow(Display* display, Window of) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return None;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                           &after, &data) == Success &&
        data && items == 1 && format == 32)
        named = Window(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return named;
}

} // namespace

bool X11WindowManagerRunning(Display* display) {
    const Window named = SupportingWindow(display, DefaultRootWindow(display));
    if (named == None) return false;
    XSync(display, False);
    auto* previous = XSetErrorHandler(IgnoreXError);
    const bool running = SupportingWindow(display, named) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return running;
}

bool WindowManagerRunningForTest() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const bool running = X11WindowManagerRunning(display);
    XCloseDisplay(display);
    return running;
}
