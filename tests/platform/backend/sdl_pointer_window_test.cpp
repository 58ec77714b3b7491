// The system pointer moved on the X server, as the help, options and
// high-score screens park it over their panel.

#include "platform/application.h"
#include "platform/backend/sdl_platform.h"
#include "platform/clock.h"
#include "platform/rounding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

// Where the X server shows the client area of the window titled `name`.
bool ClientCorner(const char* name, int& x, int& y) {
    FILE* p = popen((std::string("xwininfo -name '") + name + "' 2>/dev/null").c_str(), "r");
    if (!p) return false;
    char line[256];
    x = y = -1;
    while (fgets(line, sizeof line, p)) {
        std::sscanf(line, "  Absolute upper-left X: %d", &x);
        std::sscanf(line, "  Absolute upper-left Y: %d", &y);
    }
    pclose(p);
    return x >= 0 && y >= 0;
}

} // namespace

TEST(RealPointer, AnAbsoluteMoveScaledToTheDesktopLandsOnThatScreenPoint) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    SteadyClock clock;
    RecordingMessageBox box;
    std::unique_ptr<IVideoDevice> video = CreateSdlVideoDevice();
    TApplication app(*video, clock, box);
    std::optional<PlatformEvent> lastMove;
    app.OnEvent = [&](const PlatformEvent& e) {
        if (e.Kind == EventKind::MouseMove) lastMove = e;
    };
    video->SetCaption("Pointer test"); // not the name the other window tests look for
    video->ShowWindow();
    video->CreateDisplay(false);
    const auto pump = [&](int ms) {
        const std::uint64_t end = clock.NowMs() + std::uint64_t(ms);
        while (clock.NowMs() < end)
            app.ProcessIteration(int(end - clock.NowMs()));
    };
    pump(300);

    const DesktopSize desktop = video->GetDesktopSize();
    ASSERT_GT(desktop.Width, 0);
    ASSERT_GT(desktop.Height, 0);
    // The point 100, 120 into the window, scaled to 0..65535 as ParkPointer does.
    const WindowPlacement at = video->GetPlacement();
    const int screenX = at.Left + 100, screenY = at.Top + 120;
    ASSERT_LT(screenX, desktop.Width);
    ASSERT_LT(screenY, desktop.Height);
    lastMove.reset();
    video->MovePointerAbsolute(int(RoundHalfEven(65535.0 / desktop.Width * screenX)),
                               int(RoundHalfEven(65535.0 / desktop.Height * screenY)));
    // The event comes once the server has moved the pointer; a busy machine gets
    // time. One from before the move may still come first.
    for (int waited = 0; !lastMove && waited < 20000; waited += 50)
        pump(50);
    pump(300);
    ASSERT_TRUE(lastMove.has_value()) << "the pointer's move arrives as an event";
    // The point is taken from the outer corner: a window manager's frame lies
    // between it and the client area. The scaling to 0..65535 and back is exact
    // to within a pixel.
    int clientX = 0, clientY = 0;
    ASSERT_TRUE(ClientCorner("Pointer test", clientX, clientY));
    EXPECT_NEAR(lastMove->X, screenX - clientX, 1);
    EXPECT_NEAR(lastMove->Y, screenY - clientY, 1);
    video->DestroyDisplay();
}
