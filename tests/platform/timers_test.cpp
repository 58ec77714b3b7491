/*
 * Runs the application loop on a virtual clock with a fake video device, so timer behaviour can be
 * checked to the millisecond without real waiting. A frame timer reports how many whole intervals
 * have passed since its reference point, while a form timer simply fires when its period is over.
 * Advancing the clock directly plays a thread that was held up; running the loop until a given
 * time plays normal waiting. Focus and key events are pushed into the device and come out through
 * the same loop.
 */
#include "platform/application.h"
#include "platform/fake_video.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Loop {
    // The order of the members matters: the video device takes the clock, the application takes
    // both and the message box, and the frame timer registers with the application's timers.
    VirtualClock Clock;
    FakeVideoDevice Video{Clock};
    RecordingMessageBox Box;
    TApplication App{Video, Clock, Box};
    TDXTimer Frame{App.Timers};
    std::vector<int> Lags;

    Loop() {
        // Captures the address of this Loop, so a Loop must not be copied or moved. Tests may
        // replace the handler afterwards.
        Frame.OnTimer = [this](int lag) { Lags.push_back(lag); };
        Frame.SetEnabled(true);
    }
    // Runs the loop until the virtual clock has reached `until`.
    void RunUntil(std::uint64_t until) {
        // Nothing else in here moves the clock, so the loop ends only because waiting in
        // ProcessIteration advances it. The remaining time is the longest wait allowed, which
        // keeps an idle loop from running past `until`.
        while (Clock.Now < until)
            App.ProcessIteration(int(until - Clock.Now));
    }
};

} // namespace

TEST(FrameTimer, LagCountsWholeIntervalsSinceThePreviousTickRoundedDown) {
    Loop loop;
    loop.Frame.Interval = 10;
    loop.RunUntil(loop.Clock.Now + 10);
    ASSERT_EQ(loop.Lags, std::vector<int>{1});

    // Handlers that held the thread that long. The clock counts whole
    // milliseconds: a gap of 16.7 ms reads as 16 or 17, one of 29.9 ms as 29.
    struct Case {
        std::uint64_t gap;
        int lag;
    };
    const Case cases[] = {{10, 1}, {16, 1}, {17, 1}, {19, 1}, {20, 2},
                          {29, 2}, {30, 3}, {31, 3}, {99, 9}, {100, 10}};
    for (const Case& c : cases) {
        // Each gap after a tick that came on time.
        loop.Frame.ResetReference();
        loop.Lags.clear();
        // Moves time without running the loop, so the whole gap arrives in one tick: 29 ms at
        // interval 10 gives a single tick with lag 29 / 10 = 2, not two ticks.
        loop.Clock.Advance(c.gap);
        loop.App.ProcessIteration(0);
        EXPECT_EQ(loop.Lags, std::vector<int>{c.lag}) << c.gap << " ms";
    }

    // 5 ms later nothing is due yet.
    loop.Lags.clear();
    loop.Clock.Advance(5);
    loop.App.ProcessIteration(0);
    EXPECT_TRUE(loop.Lags.empty());
}

TEST(FrameTimer, ATickLateByLessThanAnIntervalDoesNotPushTheNextOneBack) {
    Loop loop;
    loop.Frame.Interval = 10;
    loop.Clock.Advance(14); // due at 10, came at 14
    loop.App.ProcessIteration(0);
    // The clock is at 20. The first tick counted from its due time 10, not from 14, so a full
    // interval has passed.
    loop.Clock.Advance(6);
    loop.App.ProcessIteration(0);
    EXPECT_EQ(loop.Lags, (std::vector<int>{1, 1})) << "the second tick is due at 20";

    // A tick two intervals late measures the next one from itself.
    loop.Clock.Advance(25);
    loop.App.ProcessIteration(0);
    EXPECT_EQ(loop.Lags.back(), 2);
    // The clock goes from 45 to 54. Counted from 45, 9 ms is too short; counted from a due time of
    // 40, it would have ticked.
    loop.Clock.Advance(9);
    loop.App.ProcessIteration(0);
    EXPECT_EQ(loop.Lags.size(), 3u);
}

TEST(FrameTimer, StandsStillWhileInactiveAndRestartsItsMeasureOnActivation) {
    Loop loop;
    int activations = 0, deactivations = 0;
    loop.Frame.OnActivate = [&] { ++activations; };
    loop.Frame.OnDeactivate = [&] { ++deactivations; };
    PlatformEvent lost;
    lost.Kind = EventKind::FocusLost;
    loop.Video.Push(lost);
    loop.App.ProcessIteration(0);
    EXPECT_EQ(deactivations, 1);

    loop.Lags.clear();
    // The loop keeps running for 5 seconds without focus, and the frame timer must stay silent
    // throughout.
    loop.RunUntil(loop.Clock.Now + 5000);
    EXPECT_TRUE(loop.Lags.empty());

    PlatformEvent gained;
    gained.Kind = EventKind::FocusGained;
    loop.Video.Push(gained);
    loop.RunUntil(loop.Clock.Now + 15);
    EXPECT_EQ(activations, 1);
    ASSERT_FALSE(loop.Lags.empty());
    EXPECT_EQ(loop.Lags.front(), 1) << "the inactive time must not reach the game";
}

TEST(FrameTimer, CanBeSwitchedOffAndOnInsideItsOwnTick) {
    Loop loop;
    int ticks = 0;
    loop.Frame.OnTimer = [&](int) {
        ++ticks;
        loop.Frame.SetEnabled(false); // the display is taken down...
        // Overshoots the end time of RunUntil, so the loop stops after this one tick.
        loop.Clock.Advance(50);       // ...takes a while...
        loop.Frame.SetEnabled(true);  // ...and set up again
    };
    loop.RunUntil(loop.Clock.Now + 10);
    EXPECT_EQ(ticks, 1);
    std::vector<int> lags;
    loop.Frame.OnTimer = [&](int lag) { lags.push_back(lag); };
    // Counted from the earlier tick, the lag would take in the 50 ms spent in the handler.
    loop.RunUntil(loop.Clock.Now + 10);
    EXPECT_EQ(lags, std::vector<int>{1}) << "enabling starts the measure anew";
}

TEST(FrameTimer, AnErrorInATickIsShownAndTheLoopGoesOn) {
    Loop loop;
    int ticks = 0;
    loop.Frame.OnTimer = [&](int) {
        // The count goes up before the throw, so the failed tick is one of the two expected.
        if (++ticks == 1) throw std::runtime_error("Image 'x' not found");
    };
    loop.RunUntil(loop.Clock.Now + 25);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(loop.Box.Errors, std::vector<std::string>{"Image 'x' not found"});
}

TEST(FormTimer, FollowsTheClassLibrarysRules) {
    Loop loop;
    // Leaves the form timer as the one timer running.
    loop.Frame.SetEnabled(false);
    TTimer timer(loop.App.Timers, 1000);
    std::vector<std::uint64_t> fired;
    timer.OnTimer = [&] { fired.push_back(loop.Clock.Now); };
    const std::uint64_t t0 = loop.Clock.Now;

    timer.SetEnabled(true);
    loop.RunUntil(t0 + 600);
    // A restart here would move the first firing from 1000 to 1600.
    timer.SetEnabled(true); // the value it holds: the countdown goes on
    loop.RunUntil(t0 + 1000);
    ASSERT_EQ(fired, std::vector<std::uint64_t>{t0 + 1000});

    timer.SetInterval(1000); // same value again: nothing restarts
    loop.RunUntil(t0 + 1500);
    timer.SetInterval(400); // a real change restarts from now
    loop.RunUntil(t0 + 1900);
    EXPECT_EQ(fired.back(), t0 + 1900);

    timer.SetEnabled(false);
    timer.SetEnabled(true); // off and on: a fresh period
    // Only 300 of the 400 ms have passed since the restart at 1900, so the count is still the 2
    // firings at 1000 and 1900.
    loop.RunUntil(t0 + 2200);
    EXPECT_EQ(fired.size(), 2u);
    loop.RunUntil(t0 + 2300);
    EXPECT_EQ(fired.back(), t0 + 2300);
}

TEST(FormTimer, ALateTimerFiresOnceAndRunsWhileInactive) {
    Loop loop;
    loop.Frame.SetEnabled(false);
    TTimer timer(loop.App.Timers, 100);
    int fired = 0;
    timer.OnTimer = [&] { ++fired; };
    timer.SetEnabled(true);
    PlatformEvent lost;
    lost.Kind = EventKind::FocusLost;
    loop.Video.Push(lost);
    loop.App.ProcessIteration(0);
    // Missed periods are not made up: one firing, and the next comes 100 ms after the late one.
    loop.Clock.Advance(1000); // the thread was busy for ten periods
    loop.App.ProcessIteration(0);
    EXPECT_EQ(fired, 1);
    loop.RunUntil(loop.Clock.Now + 100);
    EXPECT_EQ(fired, 2);
}

TEST(Application, EventsAreDispatchedBetweenTicksAndTerminateEndsTheLoop) {
    Loop loop;
    std::vector<std::string> order;
    loop.Frame.OnTimer = [&](int) { order.push_back("tick"); };
    loop.App.OnEvent = [&](const PlatformEvent& e) {
        if (e.Kind != EventKind::KeyDown) return;
        order.push_back("key " + std::to_string(e.Key));
        if (e.Key == vk::Escape) loop.App.Terminate();
    };
    // One tick comes before the key at 15 and two, at 20 and 30, before Escape at 35. Terminate
    // then ends Run before another tick is due.
    loop.Video.PushKey('A', 0, loop.Clock.Now + 15);
    loop.Video.PushKey(vk::Escape, 0, loop.Clock.Now + 35);
    loop.App.Run();
    EXPECT_EQ(order, (std::vector<std::string>{"tick", "key 65", "tick", "tick", "key 27"}));
}
