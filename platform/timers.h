#pragma once
// The form timers and the frame timer, both run by the application loop.

#include "platform/clock.h"

#include <cstdint>
#include <functional>
#include <vector>

class TTimer;
class TDXTimer;

// Keeps the timers of the application and tells the loop when the next is due.
class TimerScheduler {
  public:
    explicit TimerScheduler(IClock& clock) : Clock(clock) {}
    TimerScheduler(const TimerScheduler&) = delete;
    TimerScheduler& operator=(const TimerScheduler&) = delete;

    IClock& Clock;

    // The earliest time a timer is due, or UINT64_MAX when none runs. The frame
    // timer counts only while the application is active (or when it does not ask
    // to be active only).
    std::uint64_t NextDue(bool applicationActive) const;
    // Fires every form timer whose time has come, each once.
    void FireFormTimers(const std::function<void(const std::function<void()>&)>& guard);
    TDXTimer* FrameTimer() const { return Frame; }

  private:
    friend class TTimer;
    friend class TDXTimer;
    std::vector<TTimer*> FormTimers;
    TDXTimer* Frame = nullptr;
};

// A wall-clock timer. Setting Enabled or Interval to the value it holds changes
// nothing; a real change restarts the countdown. A late timer fires once.
class TTimer {
  public:
    explicit TTimer(TimerScheduler& scheduler, int interval = 1000);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return IsEnabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return IntervalMs; }
    void SetInterval(int interval);

    std::function<void()> OnTimer;

  private:
    friend class TimerScheduler;
    void Restart();

    TimerScheduler& Scheduler;
    bool IsEnabled = false;
    int IntervalMs;
    std::uint64_t DueMs = 0;
};

// The frame timer: ticks once Interval milliseconds have passed since the
// previous tick began, with the number of whole intervals elapsed (at least 1).
// A tick late by less than an interval counts as begun when it was due.
// Enabling it, and activating the application, start the measure anew.
class TDXTimer {
  public:
    explicit TDXTimer(TimerScheduler& scheduler);
    ~TDXTimer();
    TDXTimer(const TDXTimer&) = delete;
    TDXTimer& operator=(const TDXTimer&) = delete;

    int Interval = 10;
    bool ActiveOnly = true;

    bool Enabled() const { return IsEnabled; }
    void SetEnabled(bool enabled);

    std::function<void(int lagCount)> OnTimer;
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;

    // Called by the loop.
    std::uint64_t DueMs() const { return ReferenceMs + std::uint64_t(Interval > 0 ? Interval : 1); }
    void ResetReference() { ReferenceMs = Scheduler.Clock.NowMs(); }
    // Ticks when due; returns whether it did.
    bool TickIfDue(const std::function<void(const std::function<void()>&)>& guard);

  private:
    TimerScheduler& Scheduler;
    bool IsEnabled = false;
    std::uint64_t ReferenceMs = 0;
};
