#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

// Keeps a freshly restored host state from being replaced by a program change that the host
// sends right after the restore: for about half a second after arm, and only until the first
// audio block, a change to the saved program (or any change, when the state saved none) is to be
// dropped. Its fields are read by host threads and written by the message thread's timer, the
// restore path and the audio thread, so every one of them is an atomic.
class StateRestoreGuard : public juce::Timer
{
public:
    StateRestoreGuard() = default;
    ~StateRestoreGuard() override;

    // Starts holding: saved is the program index the restored state held, -1 for none.
    void arm (int saved);

    // While true, setCurrentProgram drops changes to the saved program.
    bool isHolding() const noexcept;

    // Whether a program change to index is dropped now.
    bool shouldIgnoreProgramChange (int index) const noexcept;

    void timerCallback() override;

    // Called by every audio block.
    void setProcessBlockCalled() noexcept { processBlockCalled.store (true, std::memory_order_relaxed); }

    int getSavedProgramIdx() const noexcept { return savedProgramIdx.load(); }
    void setSavedProgramIdx (int index) noexcept { savedProgramIdx.store (index); }
    bool getHasSavedProgramIdx() const noexcept { return hasSavedProgramIdx.load(); }
    float getElapsed() const noexcept { return elapsed.load(); }

private:
    std::atomic<float> elapsed { 1.0f };
    std::atomic<int> savedProgramIdx { -1 };
    std::atomic<bool> processBlockCalled { false };
    std::atomic<bool> hasSavedProgramIdx { false };

    JUCE_DECLARE_NON_COPYABLE (StateRestoreGuard)
};
