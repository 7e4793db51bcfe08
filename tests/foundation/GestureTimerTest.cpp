/*
 * Runs gesture timers first on a hand-advanced clock, where deadlines can be checked to the
 * millisecond, then on JUCE's own timers.
 */
#include "ManualGestureClock.h"
#include "PpfTestSupport.h"

#include "foundation/ppf/GestureTimer.h"

#include <gtest/gtest.h>

#include <optional>

using namespace ppftest;

namespace
{
struct CountingTimer : ppf::GestureTimer
{
    void timerCallback() override
    {
        ++calls;

        if (oneShot)
            stopTimer();
    }

    int calls = 0;
    bool oneShot = true;
};
} // namespace

TEST (GestureTimer, RestartingPushesTheDeadlineAndStoppingCancels)
{
    ManualGestureClock clock;
    CountingTimer timer;

    timer.startTimer (500);
    clock.advance (400);
    // Restarted at 400, the timer is now due at 900 instead of 500; the next advance stops at 899.
    timer.startTimer (500);
    clock.advance (499);
    EXPECT_EQ (timer.calls, 0);
    clock.advance (1);
    EXPECT_EQ (timer.calls, 1);
    EXPECT_FALSE (timer.isTimerRunning());

    timer.oneShot = false;
    timer.startTimer (100);
    clock.advance (350);
    // Fires at 100, 200 and 300 after the start: three calls on top of the first.
    EXPECT_EQ (timer.calls, 4);
    timer.stopTimer();
    clock.advance (1000);
    EXPECT_EQ (timer.calls, 4);

    std::optional<CountingTimer> gone;
    gone.emplace();
    gone->startTimer (10);
    gone.reset();
    // Destroying a running timer must take it off the clock, which holds a plain pointer to it.
    EXPECT_EQ (clock.runningTimers(), 0u);
}

TEST (GestureTimer, WithoutAnInstalledClockJuceTimersDriveIt)
{
    ASSERT_EQ (ppf::GestureClock::getInstalled(), nullptr);
    CountingTimer timer;
    timer.startTimer (1);
    EXPECT_TRUE (pumpUntil ([&] { return timer.calls == 1; }));
    EXPECT_FALSE (timer.isTimerRunning());
}
