#pragma once

#include "foundation/ppf/Parameter.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <utility>

namespace ppf
{
// The change gesture that writes through a parameter's juce::Value view form: the first write
// opens it, and it closes closeDelayMs after the last write, or when the view goes. A widget
// writing through a Value has no mouse-up to end a gesture with. Message thread only.
class ValueViewGesture
{
public:
    static constexpr int closeDelayMs = 500;

    // Stands in for juce::Timer as the countdown of every gesture created while it is installed,
    // so that time can be moved on by hand instead of waited for.
    class Clock
    {
    public:
        virtual ~Clock() = default;

        // The countdown of gesture is (re)started with milliseconds to run; call its
        // countdownExpired when they have passed.
        virtual void countdownStarted (ValueViewGesture& gesture, int milliseconds) = 0;

        // The countdown of gesture no longer runs.
        virtual void countdownStopped (ValueViewGesture& gesture) = 0;
    };

    // Gestures created afterwards count down on clock; nullptr goes back to juce::Timer. The
    // clock must outlive the gestures created with it.
    static void setClock (Clock* clock) noexcept { installedClock().store (clock, std::memory_order_release); }

    explicit ValueViewGesture (Parameter& p)
        : parameter (p),
          clock (installedClock().load (std::memory_order_acquire)),
          timer (*this)
    {
    }

    ~ValueViewGesture() { close(); }

    // Opens the gesture unless it is open, makes the change, then restarts the countdown.
    template <typename Change>
    void write (Change&& change)
    {
        if (! open)
        {
            open = true;
            parameter.beginChangeGesture();
        }

        std::forward<Change> (change)();

        if (clock != nullptr)
            clock->countdownStarted (*this, closeDelayMs);
        else
            timer.startTimer (closeDelayMs);
    }

    // The countdown ran out (juce::Timer's or the clock's): closes the gesture.
    void countdownExpired() { close(); }

    // Ends an open gesture now and stops the countdown.
    void close()
    {
        stopCountdown();

        // Cleared first: a listener of the gesture's end may write through the view again and
        // must then open a new gesture.
        if (std::exchange (open, false))
            parameter.endChangeGesture();
    }

    bool isOpen() const noexcept { return open; }

private:
    class CountdownTimer final : public juce::Timer
    {
    public:
        explicit CountdownTimer (ValueViewGesture& g) : gesture (g) {}

    private:
        void timerCallback() override { gesture.countdownExpired(); }

        ValueViewGesture& gesture;
    };

    static std::atomic<Clock*>& installedClock() noexcept
    {
        static std::atomic<Clock*> instance { nullptr };
        return instance;
    }

    void stopCountdown()
    {
        if (clock != nullptr)
            clock->countdownStopped (*this);
        else
            timer.stopTimer();
    }

    Parameter& parameter;
    Clock* const clock;
    CountdownTimer timer;
    bool open = false;

    JUCE_DECLARE_NON_COPYABLE (ValueViewGesture)
};

} // namespace ppf
