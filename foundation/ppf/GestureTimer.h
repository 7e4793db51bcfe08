#pragma once

#include <juce_events/juce_events.h>

namespace ppf
{
class GestureClock;

// A juce::Timer look-alike for the gesture timeouts (EditGesture): JUCE's timer, or the
// GestureClock that was installed when the timer was made. Message thread only.
class GestureTimer
{
public:
    virtual ~GestureTimer();

    virtual void timerCallback() = 0;

    // Starts, or restarts, the timer: timerCallback every intervalMs until stopTimer.
    void startTimer (int intervalMs);
    void stopTimer();
    bool isTimerRunning() const noexcept { return running; }

protected:
    GestureTimer();

private:
    friend class GestureClock;

    class JuceTimer : public juce::Timer
    {
    public:
        explicit JuceTimer (GestureTimer& t) : owner (t) {}
        void timerCallback() override { owner.elapsed(); }

    private:
        GestureTimer& owner;
    };

    void elapsed();

    GestureClock* const clock;
    JuceTimer juceTimer { *this };
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (GestureTimer)
};

} // namespace ppf
