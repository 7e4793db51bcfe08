#pragma once

#include <atomic>

namespace ppf
{
class GestureTimer;

// A source of time for the gesture timers. Normally none is installed and the
// timers run on juce::Timer; a test installs one to step time by hand.
class GestureClock
{
public:
    virtual ~GestureClock();

    // The clock timers made now will use, or null for JUCE's timers. Message thread.
    static GestureClock* getInstalled() noexcept;

    // (Re)arms the timer to fire every intervalMs from now.
    virtual void timerStarted (GestureTimer& timer, int intervalMs) = 0;
    virtual void timerStopped (GestureTimer& timer) = 0;

protected:
    GestureClock() = default;

    // Installs this clock for timers made from now on; the destructor uninstalls it.
    void install() noexcept;

    // Lets a derived clock run the timer's callback when its time has come.
    static void fire (GestureTimer& timer);

private:
    static std::atomic<GestureClock*> installed;
};

} // namespace ppf
