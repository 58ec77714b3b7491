#include "platform/timers.h"

#include <algorithm>
#include <limits>

std::uint64_t TimerScheduler::NextDue(bool applicationActive) const {
    std::uint64_t due = std::numeric_limits<std::uint64_t>::max();
    for (const TTimer* t : FormTimers)
        if (t->IsEnabled && t->IntervalMs > 0) due = std::min(due, t->DueMs);
    if (Frame && Frame->Enabled() && (applicationActive || !Frame->ActiveOnly))
        due = std::min(due, Frame->DueMs());
    return due;
}

void TimerScheduler::FireFormTimers(
    const std::function<void(const std::function<void()>&)>& guard) {
    // A handler may create, free or reconfigure timers: walk a copy and check
    // each one is still registered before firing it.
    std::vector<TTimer*> timers = FormTimers;
    for (TTimer* t : timers) {
        if (std::find(FormTimers.begin(), FormTimers.end(), t) == FormTimers.end()) continue;
        std::uint64_t now = Clock.NowMs();
        if (!t->IsEnabled || t->IntervalMs <= 0 || t->DueMs > now) continue;
        t->DueMs = now + std::uint64_t(t->IntervalMs); // no backlog
        if (t->OnTimer) guard(t->OnTimer);
    }
}

TTimer::TTimer(TimerScheduler& scheduler, int interval)
    : Scheduler(scheduler), IntervalMs(interval) {
    Scheduler.FormTimers.push_back(this);
}

TTimer::~TTimer() {
    auto& v = Scheduler.FormTimers;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void TTimer::Restart() {
    DueMs = Scheduler.Clock.NowMs() + std::uint64_t(std::max(IntervalMs, 0));
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == IsEnabled) return;
    IsEnabled = enabled;
    if (enabled) Restart();
}

void TTimer::SetInterval(int interval) {
    if (interval == IntervalMs) return;
    IntervalMs = interval;
    if (IsEnabled) Restart();
}

TDXTimer::TDXTimer(TimerScheduler& scheduler) : Scheduler(scheduler) {
    Scheduler.Frame = this;
}

TDXTimer::~TDXTimer() {
    if (Scheduler.Frame == this) Scheduler.Frame = nullptr;
}

void TDXTimer::SetEnabled(bool enabled) {
    if (enabled == IsEnabled) return;
    IsEnabled = enabled;
    if (enabled) ResetReference();
}

bool TDXTimer::TickIfDue(const std::function<void(const std::function<void()>&)>& guard) {
    if (!IsEnabled) return false;
    std::uint64_t now = Scheduler.Clock.NowMs();
    std::uint64_t interval = std::uint64_t(Interval > 0 ? Interval : 1);
    if (now < ReferenceMs + interval) return false;
    int lag = int(std::min<std::uint64_t>((now - ReferenceMs) / interval, 1u << 30));
    if (lag < 1) lag = 1;
    // The next tick measures from the start of this one; but a tick that came
    // late by less than an interval (a busy machine, a wake-up that overslept)
    // does not push the ticks after it back, so they keep 100 a second.
    ReferenceMs = lag == 1 ? ReferenceMs + interval : now;
    if (OnTimer) guard([&] { OnTimer(lag); });
    return true;
}
