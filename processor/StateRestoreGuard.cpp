/*
 * Holds for five 100 ms timer ticks after arm, or until an audio block is reported, and meanwhile
 * matches program changes against the saved index.
 */
#include "processor/StateRestoreGuard.h"

StateRestoreGuard::~StateRestoreGuard()
{
    stopTimer();
}

void StateRestoreGuard::arm (int saved)
{
    savedProgramIdx.store (saved);
    hasSavedProgramIdx.store (saved != -1);
    processBlockCalled.store (false);
    elapsed.store (0.0f);
    startTimer (100);
}

bool StateRestoreGuard::isHolding() const noexcept
{
    return elapsed.load() < 0.5f && ! processBlockCalled.load (std::memory_order_relaxed);
}

bool StateRestoreGuard::shouldIgnoreProgramChange (int index) const noexcept
{
    return isHolding() && (! hasSavedProgramIdx.load() || index == savedProgramIdx.load());
}

void StateRestoreGuard::timerCallback()
{
    // In steps of 0.1 in float: the fifth tick gives exactly 0.5, which ends the holding.
    const auto next = elapsed.load() + 0.1f;
    elapsed.store (next);

    // Strictly greater: the fifth tick ends the holding, and the sixth, near 0.6, stops the timer.
    if (next > 0.5f)
        stopTimer();
}
