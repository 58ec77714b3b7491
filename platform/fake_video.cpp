#include "platform/fake_video.h"

#include <algorithm>
#include <stdexcept>

void FakeVideoDevice::Push(const PlatformEvent& event, std::uint64_t atMs) {
    std::uint64_t at = std::max(atMs, Clock.NowMs());
    auto pos = std::upper_bound(Queue.begin(), Queue.end(), at,
                                [](std::uint64_t t, const Scheduled& s) { return t < s.AtMs; });
    Queue.insert(pos, Scheduled{at, event});
}

void FakeVideoDevice::PushKey(int key, TShiftState shift, std::uint64_t atMs) {
    PlatformEvent e;
    e.Kind = EventKind::KeyDown;
    e.Key = key;
    e.Shift = shift;
    Push(e, atMs);
}

void FakeVideoDevice::PushMouseMove(int x, int y, std::uint64_t atMs) {
    PlatformEvent e;
    e.Kind = EventKind::MouseMove;
    e.X = x;
    e.Y = y;
    Push(e, atMs);
}

void FakeVideoDevice::PushMouseDown(int x, int y, std::uint64_t atMs) {
    PlatformEvent e;
    e.Kind = EventKind::MouseDown;
    e.X = x;
    e.Y = y;
    Push(e, atMs);
}

void FakeVideoDevice::Emit(EventKind kind) {
    PlatformEvent e;
    e.Kind = kind;
    Push(e);
}

void FakeVideoDevice::SetBorderStyle(TBorderStyle style) {
    if (style == Border) return;
    Border = style;
    Emit(EventKind::Resized);
}

void FakeVideoDevice::SetWindowState(TWindowState state) {
    if (state == State) return;
    State = state;
    Emit(EventKind::Resized);
}

void FakeVideoDevice::ShowWindow() {
    if (Shown) return;
    Shown = true;
    Emit(EventKind::Resized);
}

void FakeVideoDevice::SetPlacement(const WindowPlacement& placement) {
    Placement = placement;
    SetWindowState(placement.State);
}

void FakeVideoDevice::CreateDisplay(bool fullScreen) {
    if (fullScreen && FailFullScreen) {
        FailFullScreen = false;
        Ready = false;
        throw std::runtime_error("no full-screen mode");
    }
    FullScreen = fullScreen;
    Ready = true;
    FreshDisplay = true;
    ++DisplaysCreated;
}

bool FakeVideoDevice::NeedsFrame() {
    return Ready && (FreshDisplay || Exposed || (FrameHeldBack && RefreshDue) ||
                     Clock.NowMs() - LastPresentMs >= 1000);
}

void FakeVideoDevice::Present(const Surface& surface) {
    if (!ShowsFrameNow()) {
        FrameHeldBack = true;
        return;
    }
    FrameHeldBack = false;
    ++Presents;
    FreshDisplay = false;
    Exposed = false;
    LastPresentMs = Clock.NowMs();
    if (KeepFrames) LastPresented = surface;
}

bool FakeVideoDevice::WaitEvent(PlatformEvent& event, int timeoutMs) {
    std::uint64_t limit = Clock.NowMs() + std::uint64_t(std::max(timeoutMs, 0));
    if (!Queue.empty() && Queue.front().AtMs <= limit) {
        Clock.Now = std::max(Clock.Now, Queue.front().AtMs);
        event = Queue.front().Event;
        Queue.pop_front();
        return true;
    }
    Clock.Now = limit;
    return false;
}
