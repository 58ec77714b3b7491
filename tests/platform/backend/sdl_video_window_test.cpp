// The real window on the X server: opened, drawn, switched and asked to close.

#include "platform/application.h"
#include "platform/backend/sdl_platform.h"
#include "platform/display.h"
#include "platform/form.h"
#include "platform/rounding.h"
#include "tests/support/png_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// What the X server says of the window titled `name`: "W H X Y", or "" when none.
std::string WindowGeometryNow(const std::string& name) {
    std::string cmd = "xwininfo -name '" + name + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "";
    char line[256];
    int w = -1, h = -1, x = -1, y = -1;
    while (fgets(line, sizeof line, p)) {
        std::sscanf(line, "  Width: %d", &w);
        std::sscanf(line, "  Height: %d", &h);
        std::sscanf(line, "  Absolute upper-left X: %d", &x);
        std::sscanf(line, "  Absolute upper-left Y: %d", &y);
    }
    pclose(p);
    if (w < 0) return "";
    return std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(x) + " " +
           std::to_string(y);
}

// The same, waiting a while for a window that a busy server has not mapped yet.
std::string WindowGeometry(const std::string& name) {
    std::string geometry;
    for (int attempt = 0; attempt < 50 && geometry.empty(); ++attempt) {
        geometry = WindowGeometryNow(name);
        if (geometry.empty()) usleep(100 * 1000);
    }
    return geometry;
}

class RealWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        Video = CreateSdlVideoDevice();
        Fonts = CreateTtfFontRenderer();
        App = std::make_unique<TApplication>(*Video, Clock, Box);
        Form = std::make_unique<TDXForm>(*Video);
        Draw = std::make_unique<TDXDraw>(*Video, *Fonts);
        App->OnEvent = [this](const PlatformEvent& e) {
            if (e.Kind == EventKind::CloseRequest && Form->OnClose) Form->OnClose();
        };
        Form->SetCaption("Halvorne");
        Video->ShowWindow();
        Draw->InitializeDisplay();
        Pump(300);
    }
    // Lets the loop run for a while on the real clock.
    void Pump(int ms) {
        std::uint64_t end = Clock.NowMs() + std::uint64_t(ms);
        while (Clock.NowMs() < end)
            App->ProcessIteration(int(end - Clock.NowMs()));
    }
    // Lets the loop run until `done`, for at most `limitMs`: a busy machine gets
    // time. Returns `done()`.
    bool PumpUntil(const std::function<bool()>& done, int limitMs = 20000) {
        for (int waited = 0; !done() && waited < limitMs; waited += 50)
            Pump(50);
        return done();
    }
    void DrawTestFrame() {
        Surface& s = Draw->GetSurface();
        s.Fill(clNavy);
        for (int y = 100; y < 200; ++y)
            for (int x = 200; x < 300; ++x)
                s.Row(y)[x] = OpaquePixel(RGB(255, 128, 0));
        TCanvas& c = Draw->SurfaceCanvas();
        c.Font.Size = 20;
        c.Font.Color = clWhite;
        c.DrawTextAt(400, 300, "Halvorne");
        Draw->PresentFrame();
    }
    // Shows the test frame for a few frames, then reads back the window's
    // rectangle on the screen.
    struct Shown {
        int W = 0, H = 0, X = 0, Y = 0;
        Surface Shot;
    };
    Shown ShowTestFrame() {
        DrawTestFrame();
        Pump(200);
        DrawTestFrame();
        Pump(200);
        Shown shown;
        std::sscanf(WindowGeometry("Halvorne").c_str(), "%d %d %d %d", &shown.W, &shown.H, &shown.X,
                    &shown.Y);
        if (shown.W > 0) CaptureScreenForTest(shown.X, shown.Y, shown.W, shown.H, shown.Shot);
        return shown;
    }

    void GoFullScreen() {
        Form->SaveWindowPlacement();
        Draw->FinalizeDisplay();
        Draw->FullScreenOption = true;
        Form->SetBorderStyle(TBorderStyle::bsNone);
        Draw->InitializeDisplay();
        const DesktopSize desktop = Video->GetDesktopSize();
        const std::string whole =
            std::to_string(desktop.Width) + " " + std::to_string(desktop.Height) + " 0 0";
        PumpUntil([&] { return WindowGeometryNow("Halvorne") == whole; });
    }

    SteadyClock Clock;
    RecordingMessageBox Box;
    std::unique_ptr<IVideoDevice> Video;
    std::unique_ptr<IFontRenderer> Fonts;
    std::unique_ptr<TApplication> App;
    std::unique_ptr<TDXForm> Form;
    std::unique_ptr<TDXDraw> Draw;
};

} // namespace

TEST_F(RealWindow, OpensWithItsCaptionAndA794By600ClientArea) {
    std::string geometry = WindowGeometry("Halvorne");
    ASSERT_FALSE(geometry.empty());
    EXPECT_EQ(geometry.substr(0, 7), "794 600");
    EXPECT_EQ(Draw->GetSurface().Width, 794);
    EXPECT_EQ(Draw->GetSurface().Height, 600);
}

TEST_F(RealWindow, APresentedFrameReachesTheScreen) {
    Shown shown = ShowTestFrame();
    const Surface& shot = shown.Shot;
    ASSERT_EQ(shot.Width, 794);
    EXPECT_EQ(shot.At(250, 150) & 0xFFFFFF, RGB(255, 128, 0));
    EXPECT_EQ(shot.At(10, 10) & 0xFFFFFF, clNavy);
    // The text is white over navy somewhere in its cell.
    int white = 0;
    for (int py = 300; py < 330; ++py)
        for (int px = 400; px < 520; ++px)
            white += (shot.At(px, py) & 0xFFFFFF) == clWhite;
    EXPECT_GT(white, 50);
}

TEST_F(RealWindow, FullScreenAndBackRestoresTheWindowAtItsPlace) {
    WindowPlacement before = Video->GetPlacement();
    GoFullScreen();
    EXPECT_EQ(Draw->GetSurface().Width, 800);
    EXPECT_EQ(Draw->GetSurface().Height, 600);
    // The window covers the whole screen, the picture scaled to fit and
    // letterboxed.
    Shown shown = ShowTestFrame();
    const int w = shown.W, h = shown.H;
    const Surface& screen = shown.Shot;
    ASSERT_EQ(screen.Width, w);
    test_support::WritePng(std::string(HALVORNE_BINARY_DIR) + "/full_screen_window.png", screen);
    EXPECT_EQ(shown.X, 0);
    EXPECT_EQ(shown.Y, 0);
    EXPECT_GT(w, 794);
    const double scale = std::min(w / 800.0, h / 600.0);
    const int left = int((w - 800 * scale) / 2), top = int((h - 600 * scale) / 2);
    auto at = [&](int sx, int sy) {
        return screen.At(left + int(sx * scale), top + int(sy * scale)) & 0xFFFFFF;
    };
    EXPECT_EQ(at(250, 150), RGB(255, 128, 0));
    EXPECT_EQ(at(5, 300), clNavy);
    EXPECT_EQ(at(795, 300), clNavy) << "the six columns a window hides show in full screen";
    if (left > 2) {
        EXPECT_EQ(screen.At(left / 2, h / 2) & 0xFFFFFF, clBlack);
    }
    if (top > 2) {
        EXPECT_EQ(screen.At(w / 2, top / 2) & 0xFFFFFF, clBlack);
    }

    Draw->FinalizeDisplay();
    Form->RecallWindowPlacement();
    Draw->FullScreenOption = false;
    Form->SetBorderStyle(TBorderStyle::bsSingle);
    Draw->InitializeDisplay();
    PumpUntil([] { return WindowGeometryNow("Halvorne").starts_with("794 600 "); });
    EXPECT_EQ(Draw->GetSurface().Width, 794);
    WindowPlacement after = Video->GetPlacement();
    EXPECT_EQ(after.Left, before.Left);
    EXPECT_EQ(after.Top, before.Top);
    EXPECT_EQ(WindowGeometry("Halvorne").substr(0, 7), "794 600");
}

TEST_F(RealWindow, ACloseRequestReachesOnCloseAndTheWindowStays) {
    int closes = 0;
    Form->OnClose = [&] { ++closes; };
    PostCloseRequestForTest();
    PumpUntil([&] { return closes > 0; });
    Pump(200);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(WindowGeometry("Halvorne").empty());
}

TEST_F(RealWindow, AStickPluggedInLaterIsReadWithoutJoystickEvents) {
    EXPECT_EQ(Video->JoystickAxis(0), 0);
    if (!HoldVirtualJoystickForTest(-30000, 20000)) GTEST_SKIP() << "no virtual joystick";
    EXPECT_EQ(Video->JoystickAxis(0), -30000);
    EXPECT_EQ(Video->JoystickAxis(1), 20000);
    HoldVirtualJoystickForTest(0, 32767);
    EXPECT_EQ(Video->JoystickAxis(1), 32767);
}

// Every tick of the frame timer draws and presents a changed frame; once the
// changes stop, the screen shows the last changed frame, in the window and in
// full screen, even when that frame came too soon after the one before it. How many ticks a second
// the loop keeps is measured by the benchmarks.
TEST_F(RealWindow, TheScreenShowsTheFrameOfTheLastOfManyChangedTicks) {
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "window");
        if (fullScreen) GoFullScreen();
        TDXTimer timer(App->Timers);
        constexpr int Ticks = 150;
        int ticks = 0;
        // After the last change the ticks go on presenting the same frame, as
        // the frame driver does on a screen that stands still.
        timer.OnTimer = [&](int) {
            ticks = std::min(ticks + 1, Ticks);
            Draw->FillSurface(RGB(ticks, 40, 80));
            Draw->PresentFrame();
        };
        timer.SetEnabled(true);
        PumpUntil([&] { return ticks == Ticks; }, 60000);
        ASSERT_EQ(ticks, Ticks);
        const std::string geometry = WindowGeometry("Halvorne");
        int w = 0, h = 0, x = 0, y = 0;
        ASSERT_EQ(std::sscanf(geometry.c_str(), "%d %d %d %d", &w, &h, &x, &y), 4);
        // The middle of the picture, read until the server shows it.
        std::uint32_t shown = 0;
        PumpUntil([&] {
            Surface shot;
            if (CaptureScreenForTest(x + w / 2, y + h / 2, 1, 1, shot))
                shown = shot.At(0, 0) & 0xFFFFFF;
            return shown == RGB(Ticks, 40, 80);
        });
        EXPECT_EQ(shown, RGB(Ticks, 40, 80));
        timer.SetEnabled(false);
    }
}

// The display shows at most one picture a refresh: a frame drawn too soon
// after the last one waits, and is shown at the refresh even though no newer
// frame comes, long before the once-a-second repaint of an idle window.
TEST_F(RealWindow, AFrameHeldBackForTheRefreshIsShownWithoutANewerOne) {
    // A new display takes its first frames whatever they hold.
    for (int i = 0; i < 40; ++i) {
        Draw->FillSurface(RGB(i, 0, 0));
        Draw->PresentFrame();
    }
    Draw->FillSurface(clLime);
    Draw->PresentFrame();
    for (int tick = 0; tick < 10; ++tick) {
        Pump(10);
        Draw->FillSurface(clLime);
        Draw->PresentFrame();
    }
    Shown shown;
    std::sscanf(WindowGeometry("Halvorne").c_str(), "%d %d %d %d", &shown.W, &shown.H, &shown.X,
                &shown.Y);
    ASSERT_GT(shown.W, 0);
    ASSERT_TRUE(CaptureScreenForTest(shown.X, shown.Y, shown.W, shown.H, shown.Shot));
    EXPECT_EQ(shown.Shot.At(shown.W / 2, shown.H / 2) & 0xFFFFFF, clLime);
}

TEST_F(RealWindow, InFullScreenThePointerIsReadInSurfacePixels) {
    GoFullScreen();
    ShowTestFrame();
    std::optional<PlatformEvent> lastMove;
    App->OnEvent = [&](const PlatformEvent& e) {
        if (e.Kind == EventKind::MouseMove) lastMove = e;
    };
    const DesktopSize desktop = Video->GetDesktopSize();
    ASSERT_GT(desktop.Width, 0);
    // The letterboxed picture's point (400, 300) is the middle of the screen,
    // (200, 150) a quarter of the picture in from its top-left corner.
    const double scale = std::min(desktop.Width / 800.0, desktop.Height / 600.0);
    const double left = (desktop.Width - 800 * scale) / 2, top = (desktop.Height - 600 * scale) / 2;
    for (const auto& [x, y] : {std::pair{400, 300}, std::pair{200, 150}}) {
        lastMove.reset();
        const double sx = left + (x + 0.5) * scale, sy = top + (y + 0.5) * scale;
        Video->MovePointerAbsolute(int(RoundHalfEven(65535.0 / desktop.Width * sx)),
                                   int(RoundHalfEven(65535.0 / desktop.Height * sy)));
        PumpUntil([&] { return lastMove.has_value(); });
        Pump(300); // one from before the move may have come first
        ASSERT_TRUE(lastMove.has_value());
        EXPECT_NEAR(lastMove->X, x, 1);
        EXPECT_NEAR(lastMove->Y, y, 1);
    }
}
