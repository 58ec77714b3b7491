#pragma once
// The application object and its one loop: window events, form timers and the
// frame timer, all on one thread. Every handler and every tick runs inside an
// error boundary that shows the error and goes on.

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/timers.h"
#include "platform/video_device.h"

#include <functional>
#include <string>

class TApplication {
  public:
    TApplication(IVideoDevice& video, IClock& clock, IMessageBox& messageBox);

    std::string Title;
    TimerScheduler Timers;

    // Where the window's events go (the main window's dispatcher).
    std::function<void(const PlatformEvent&)> OnEvent;

    // The application has the input focus. It starts active.
    bool Active() const { return IsActive; }

    // Runs the loop until Terminate.
    void Run();
    // One pass of the loop: waits for the next event or timer (at most
    // maxWaitMs), dispatches pending events, fires due form timers, then ticks
    // the frame timer when it is due.
    void ProcessIteration(int maxWaitMs = 1000);

    // QuitApplication: the loop ends after the current handler.
    void Terminate() { IsTerminated = true; }
    bool Terminated() const { return IsTerminated; }

    // Runs fn; an error it raises is shown in the error box and swallowed.
    void Guard(const std::function<void()>& fn);

    IMessageBox& MessageBox() { return Box; }
    IVideoDevice& Video() { return VideoDevice; }

  private:
    void Dispatch(const PlatformEvent& event);
    void SetActive(bool active);

    IVideoDevice& VideoDevice;
    IClock& Clock;
    IMessageBox& Box;
    bool IsActive = true;
    bool IsTerminated = false;
};
