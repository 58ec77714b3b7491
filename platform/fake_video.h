#pragma once
// A window that exists only in memory, driven by a virtual clock: tests script
// its events and read back what the game did to it.

#include "platform/clock.h"
#include "platform/video_device.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class FakeVideoDevice : public IVideoDevice {
  public:
    explicit FakeVideoDevice(VirtualClock& clock) : Clock(clock) {}

    // Script: an event that arrives at the given virtual time (or now).
    void Push(const PlatformEvent& event, std::uint64_t atMs = 0);
    void PushKey(int key, TShiftState shift = 0, std::uint64_t atMs = 0);
    void PushMouseMove(int x, int y, std::uint64_t atMs = 0);
    void PushMouseDown(int x, int y, std::uint64_t atMs = 0);

    // What the game did.
    std::string Caption;
    TBorderStyle Border = TBorderStyle::bsSingle;
    TWindowState State = TWindowState::wsNormal;
    WindowPlacement Placement{100, 80, TWindowState::wsNormal};
    bool Shown = false;
    bool Ready = false;
    bool FullScreen = false;
    int DisplaysCreated = 0;
    int Presents = 0;
    Surface LastPresented;
    TCursor Cursor = TCursor::crDefault;
    std::vector<std::pair<int, int>> PointerMoves;
    // Called as the pointer is moved, to see what the game had done by then.
    std::function<void()> OnPointerMoved;
    DesktopSize Desktop{1280, 1024};
    std::vector<std::string> OpenedUrls;
    std::array<bool, std::size_t(PhysicalKey::Count)> Held{};
    std::array<int, 2> Axes{};

    // Fault injection: the next full-screen set-up fails.
    bool FailFullScreen = false;
    // Keep the copy of every presented frame (off: only the count).
    bool KeepFrames = false;
    // The window was uncovered: the display wants a frame.
    bool Exposed = false;
    // Whether the display's refresh has come: off, a frame is held back.
    bool RefreshDue = true;
    bool FrameHeldBack = false;

    void SetCaption(const std::string& caption) override { Caption = caption; }
    void SetBorderStyle(TBorderStyle style) override;
    void SetWindowState(TWindowState state) override;
    TWindowState GetWindowState() override { return State; }
    void ShowWindow() override;
    WindowPlacement GetPlacement() override { return Placement; }
    void SetPlacement(const WindowPlacement& placement) override;
    void CreateDisplay(bool fullScreen) override;
    void DestroyDisplay() override { Ready = false; }
    bool DisplayReady() override { return Ready; }
    bool NeedsFrame() override;
    void Present(const Surface& surface) override;
    bool ShowsFrameNow() override { return Ready && (FreshDisplay || Exposed || RefreshDue); }
    void HoldFrame() override { FrameHeldBack = true; }
    void SetCursor(TCursor cursor) override { Cursor = cursor; }
    void MovePointerAbsolute(int dx, int dy) override {
        PointerMoves.emplace_back(dx, dy);
        if (OnPointerMoved) OnPointerMoved();
    }
    DesktopSize GetDesktopSize() override { return Desktop; }
    bool WaitEvent(PlatformEvent& event, int timeoutMs) override;
    bool KeyHeld(PhysicalKey key) override { return Held[std::size_t(key)]; }
    int JoystickAxis(int axis) override { return axis >= 0 && axis < 2 ? Axes[axis] : 0; }
    void OpenUrl(const std::string& url) override { OpenedUrls.push_back(url); }

  private:
    struct Scheduled {
        std::uint64_t AtMs;
        PlatformEvent Event;
    };
    void Emit(EventKind kind);

    VirtualClock& Clock;
    std::deque<Scheduled> Queue; // in order of time
    bool FreshDisplay = false;
    std::uint64_t LastPresentMs = 0;
};
