#include "platform/application.h"

#include <algorithm>
#include <exception>
#include <limits>

TApplication::TApplication(IVideoDevice& video, IClock& clock, IMessageBox& messageBox)
    : Timers(clock), VideoDevice(video), Clock(clock), Box(messageBox) {}

void TApplication::Guard(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Box.ShowError(e.what());
    } catch (...) {
        Box.ShowError("Unknown error");
    }
}

void TApplication::SetActive(bool active) {
    if (active == IsActive) return;
    IsActive = active;
    TDXTimer* frame = Timers.FrameTimer();
    if (!frame) return;
    if (active) {
        // The time spent inactive must not reach the game as a large lag.
        frame->ResetReference();
        if (frame->OnActivate) Guard(frame->OnActivate);
    } else if (frame->OnDeactivate) {
        Guard(frame->OnDeactivate);
    }
}

void TApplication::Dispatch(const PlatformEvent& event) {
    if (event.Kind == EventKind::FocusGained || event.Kind == EventKind::FocusLost) {
        SetActive(event.Kind == EventKind::FocusGained);
    }
    if (OnEvent) Guard([&] { OnEvent(event); });
}

void TApplication::ProcessIteration(int maxWaitMs) {
    auto guard = [this](const std::function<void()>& fn) { Guard(fn); };
    std::uint64_t now = Clock.NowMs();
    std::uint64_t due = Timers.NextDue(IsActive);
    int timeout = maxWaitMs;
    if (due != std::numeric_limits<std::uint64_t>::max())
        timeout =
            due <= now ? 0 : int(std::min<std::uint64_t>(due - now, std::uint64_t(maxWaitMs)));

    // Events first, then timers: at most a bounded batch, so that a flood of
    // pointer moves cannot starve the frame timer.
    PlatformEvent event;
    int handled = 0;
    while (!IsTerminated && handled < 128 &&
           VideoDevice.WaitEvent(event, handled == 0 ? timeout : 0)) {
        Dispatch(event);
        ++handled;
    }
    if (IsTerminated) return;
    Timers.FireFormTimers(guard);
    if (IsTerminated) return;
    if (TDXTimer* frame = Timers.FrameTimer(); frame && (IsActive || !frame->ActiveOnly))
        frame->TickIfDue(guard);
}

void TApplication::Run() {
    while (!IsTerminated)
        ProcessIteration();
}
