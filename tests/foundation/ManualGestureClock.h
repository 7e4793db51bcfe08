#pragma once

#include "foundation/ppf/GestureClock.h"
#include "foundation/ppf/GestureTimer.h"

#include <map>

namespace ppftest
{
// While it lives, the gesture timers made meanwhile (the value views', the attachments') run on
// this clock instead of JUCE's timers: time moves only when a test advances it, so a test need not
// wait for it. Make it before the parameters and widgets and let it outlive them. Message thread.
class ManualGestureClock : public ppf::GestureClock
{
public:
    ManualGestureClock() { install(); }

    // Moves time on by ms, firing every timer that falls due, in time order.
    void advance (double ms)
    {
        const auto target = now + ms;

        for (;;)
        {
            auto due = timers.end();

            for (auto it = timers.begin(); it != timers.end(); ++it)
                if (it->second.deadline <= target && (due == timers.end() || it->second.deadline < due->second.deadline))
                    due = it;

            if (due == timers.end())
                break;

            now = due->second.deadline;
            auto& timer = *due->first;
            due->second.deadline += due->second.interval;
            fire (timer);
        }

        now = target;
    }

    size_t runningTimers() const { return timers.size(); }

    void timerStarted (ppf::GestureTimer& timer, int intervalMs) override
    {
        timers[&timer] = { now + intervalMs, (double) intervalMs };
    }

    void timerStopped (ppf::GestureTimer& timer) override { timers.erase (&timer); }

private:
    struct Entry
    {
        double deadline = 0.0;
        double interval = 0.0;
    };

    double now = 0.0;
    std::map<ppf::GestureTimer*, Entry> timers;
};

} // namespace ppftest
