#pragma once

#include <juce_core/juce_core.h>

#if JUCE_INTEL
#include <xmmintrin.h>
#endif

// Sets the flush-to-zero and denormals-are-zero bits of the SSE control register (0x8040) for
// its lifetime and then puts back the value it found. Elsewhere JUCE's equivalent does the same.
class ScopedFlushToZero
{
public:
    static constexpr unsigned int flushToZeroAndDenormalsAreZero = 0x8040;

#if JUCE_INTEL
    ScopedFlushToZero() noexcept
        : saved (_mm_getcsr())
    {
        _mm_setcsr (saved | flushToZeroAndDenormalsAreZero);
    }

    ~ScopedFlushToZero() noexcept
    {
        _mm_setcsr (saved);
    }

private:
    const unsigned int saved;
#else
private:
    juce::ScopedNoDenormals noDenormals;
#endif

    JUCE_DECLARE_NON_COPYABLE (ScopedFlushToZero)
};
