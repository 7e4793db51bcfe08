#pragma once

#include "foundation/gui/attachments/GestureTimer.h"

namespace ppf
{
// Edits less than 500 ms apart form one change gesture on the parameter, which ends 500 ms
// after the last.
template <typename ParameterType>
class EditGesture : private GestureTimer
{
public:
    explicit EditGesture (ParameterType& p) : parameter (p) {}

    // Opens the gesture on the first edit of a run and restarts its timeout.
    template <typename Change>
    void edit (Change&& change)
    {
        if (! open)
        {
            open = true;
            parameter.beginChangeGesture();
        }

        change();
        startTimer (500);
    }

    // Closing the editor within the 500 ms must still end the gesture for the host.
    void end()
    {
        stopTimer();

        if (open)
            parameter.endChangeGesture();

        open = false;
    }

private:
    void timerCallback() override { end(); }

    ParameterType& parameter;
    bool open = false;

    JUCE_DECLARE_NON_COPYABLE (EditGesture)
};

} // namespace ppf
