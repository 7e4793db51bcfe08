#pragma once

#include "foundation/ppf/ValueViewGesture.h"

#include <map>

namespace ppftest
{
// While it lives, the value views' gestures count down on this clock instead of juce::Timer:
// time moves only when a test advances it, so a test need not wait for it. Message thread.
class ManualGestureClock final : private ppf::ValueViewGesture::Clock
{
public:
    ManualGestureClock() { ppf::ValueViewGesture::setClock (this); }
    ~ManualGestureClock() override { ppf::ValueViewGesture::setClock (nullptr); }

    // Moves time on by milliseconds; the countdowns that run out meanwhile expire, earliest first.
    void advance (int milliseconds)
    {
        const auto end = now + milliseconds;

        for (;;)
        {
            auto earliest = deadlines.end();

            for (auto it = deadlines.begin(); it != deadlines.end(); ++it)
                if (it->second <= end && (earliest == deadlines.end() || it->second < earliest->second))
                    earliest = it;

            if (earliest == deadlines.end())
                break;

            now = earliest->second;
            auto* gesture = earliest->first;
            deadlines.erase (earliest);
            gesture->countdownExpired();
        }

        now = end;
    }

private:
    void countdownStarted (ppf::ValueViewGesture& gesture, int milliseconds) override { deadlines[&gesture] = now + milliseconds; }
    void countdownStopped (ppf::ValueViewGesture& gesture) override { deadlines.erase (&gesture); }

    long long now = 0;
    std::map<ppf::ValueViewGesture*, long long> deadlines;
};

} // namespace ppftest
