#include "tests/support/desktop.h"

#include "platform/backend/sdl_platform.h"
#include "tests/support/child_process.h"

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
#include <filesystem>
#include <thread>

namespace test_support {

namespace {

// Starts the window manager before the first test and ends it after the last;
// both also end should this process die. The window manager gets an X server
// of its own, started here: openbox started again on a server where another
// one has ended now and then takes no notice of new windows.
class WindowManagerEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        const char* command = std::getenv("HALVORNE_TEST_WINDOW_MANAGER");
        if (!command || !*command) return;
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        Server = Launch("exec Xvfb -displayfd " + std::to_string(pipeEnds[1]) +
                        " -screen 0 1280x1024x24 -nolisten tcp -noreset");
        ::close(pipeEnds[1]);
        // Xvfb writes its display number once it listens.
        DisplayNumber = ReadLineWithin(pipeEnds[0], std::chrono::seconds(20));
        ::close(pipeEnds[0]);
        ASSERT_FALSE(DisplayNumber.empty()) << "Xvfb did not say its display number within 20 s";
        ::setenv("DISPLAY", (":" + DisplayNumber).c_str(), 1);

        Manager = Launch(std::string("exec ") + command);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!WindowManagerRunningForTest() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(WindowManagerRunningForTest()) << command << " did not start";
        // The check window comes early in its start, and a window mapped before
        // the start is done may be passed over for good: the tests begin once
        // a window of ours has been mapped.
        bool maps = false;
        for (int probe = 0; probe < 10 && !maps; ++probe)
            maps = MapsAWindow();
        ASSERT_TRUE(maps) << command << " does not map new windows";
    }
    // Each is given five seconds after SIGTERM, then killed: a child that has
    // to be killed fails the run, and a killed Xvfb's lock and socket go too.
    void TearDown() override {
        if (Manager > 0) {
            const std::string ended = EndChild(Manager, "the window manager");
            EXPECT_EQ(ended, "");
            Manager = -1;
        }
        if (Server > 0) {
            const std::string ended = EndChild(Server, "the window manager's Xvfb");
            EXPECT_EQ(ended, "");
            if (!ended.empty() && !DisplayNumber.empty()) {
                std::error_code ignored;
                std::filesystem::remove("/tmp/.X" + DisplayNumber + "-lock", ignored);
                std::filesystem::remove("/tmp/.X11-unix/X" + DisplayNumber, ignored);
            }
            Server = -1;
        }
    }

  private:
    static bool MapsAWindow() {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return false;
        const Window probe =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, 0, 0);
        XSelectInput(display, probe, StructureNotifyMask);
        XMapWindow(display, probe);
        XFlush(display);
        bool mapped = false;
        XEvent event;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!mapped && std::chrono::steady_clock::now() < end) {
            mapped = XCheckTypedWindowEvent(display, probe, MapNotify, &event);
            if (!mapped) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        XDestroyWindow(display, probe);
        XCloseDisplay(display);
        return mapped;
    }

    // Runs a shell command quietly; it inherits the open files (the pipe).
    static pid_t Launch(const std::string& command) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return child;
    }

    pid_t Server = -1;
    pid_t Manager = -1;
    std::string DisplayNumber; // the number of the window manager's X server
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
