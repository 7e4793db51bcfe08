#pragma once

#include "foundation/ppf/GestureTimer.h"
#include "foundation/ppf/Parameter.h"

#include <utility>

namespace ppf
{
// The change gesture of a discrete control (a value label, a button, a juce::Value view): such a
// control has no mouse-up to end a gesture with, so the first edit opens it and it closes
// closeDelayMs after the last edit, or when the control goes. Message thread only.
class EditGesture : private GestureTimer
{
public:
    static constexpr int closeDelayMs = 500;

    explicit EditGesture (Parameter& p) : parameter (p) {}

    ~EditGesture() override { end(); }

    // Opens the gesture unless it is open, makes the change, then restarts the countdown.
    template <typename Change>
    void edit (Change&& change)
    {
        if (! open)
        {
            open = true;
            parameter.beginChangeGesture();
        }

        std::forward<Change> (change)();
        startTimer (closeDelayMs);
    }

    // Ends an open gesture now and stops the countdown: closing the editor within the delay must
    // still end the gesture for the host.
    void end()
    {
        stopTimer();

        // Cleared first: a listener of the gesture's end may edit again and must then open a new
        // gesture.
        if (std::exchange (open, false))
            parameter.endChangeGesture();
    }

    bool isOpen() const noexcept { return open; }

private:
    void timerCallback() override { end(); }

    Parameter& parameter;
    bool open = false;

    JUCE_DECLARE_NON_COPYABLE (EditGesture)
};

} // namespace ppf
