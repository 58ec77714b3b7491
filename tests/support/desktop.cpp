#include "tests/support/desktop.h"

#include "platform/backend/sdl_platform.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <thread>

namespace test_support {

namespace {

// Starts the window manager before the first test and ends it after the last;
// it also ends should this process die.
class WindowManagerEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        const char* command = std::getenv("HALVORNE_TEST_WINDOW_MANAGER");
        if (!command || !*command || !std::getenv("DISPLAY")) return;
        ASSERT_FALSE(WindowManagerRunningForTest()) << "a window manager runs already";
        Process = ::fork();
        ASSERT_GE(Process, 0);
        if (Process == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execl("/bin/sh", "sh", "-c", (std::string("exec ") + command).c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!WindowManagerRunningForTest() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(WindowManagerRunningForTest()) << command << " did not start";
    }
    void TearDown() override {
        if (Process <= 0) return;
        ::kill(Process, SIGTERM);
        ::waitpid(Process, nullptr, 0);
        Process = -1;
    }

  private:
    pid_t Process = -1;
};

[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new WindowManagerEnvironment);

// The 32-bit items of a window property, as longs.
std::vector<long> PropertyOf(Display* display, Window window, const char* name, Atom type) {
    std::vector<long> items;
    Atom property = XInternAtom(display, name, True);
    if (property == None) return items;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 64, False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        const long* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
}

} // namespace

FrameExtents FrameExtentsOf(unsigned long window) {
    FrameExtents extents;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return extents;
    std::vector<long> items = PropertyOf(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (items.size() == 4) extents = {items[0], items[1], items[2], items[3]};
    XCloseDisplay(display);
    return extents;
}

std::vector<std::string> AtomsOf(unsigned long window, const char* property) {
    std::vector<std::string> names;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return names;
    for (long atom : PropertyOf(display, window, property, XA_ATOM)) {
        if (char* name = XGetAtomName(display, Atom(atom))) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    XCloseDisplay(display);
    return names;
}

bool HasAtom(unsigned long window, const char* property, const std::string& name) {
    for (const std::string& atom : AtomsOf(window, property))
        if (atom == name) return true;
    return false;
}

bool RequestMaximise(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // add
    event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 2; // from a pager or the user
    const bool sent = XSendEvent(display, DefaultRootWindow(display), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

ScreenSize ScreenSizeNow() {
    ScreenSize size;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return size;
    size = {DisplayWidth(display, DefaultScreen(display)),
            DisplayHeight(display, DefaultScreen(display))};
    XCloseDisplay(display);
    return size;
}

} // namespace test_support
