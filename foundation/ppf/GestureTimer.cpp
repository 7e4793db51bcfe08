#include "foundation/ppf/GestureTimer.h"

#include "foundation/ppf/GestureClock.h"

namespace ppf
{
GestureTimer::GestureTimer()
    : clock (GestureClock::getInstalled())
{
}

GestureTimer::~GestureTimer()
{
    stopTimer();
}

void GestureTimer::startTimer (int intervalMs)
{
    running = true;

    if (clock != nullptr)
        clock->timerStarted (*this, intervalMs);
    else
        juceTimer.startTimer (intervalMs);
}

void GestureTimer::stopTimer()
{
    running = false;

    if (clock != nullptr)
        clock->timerStopped (*this);
    else
        juceTimer.stopTimer();
}

void GestureTimer::elapsed()
{
    if (running)
        timerCallback();
}

} // namespace ppf
