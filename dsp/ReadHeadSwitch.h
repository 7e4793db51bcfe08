#pragma once

#include <cstddef>

#if defined(__SSE2__) || defined(_M_X64)
#include "dsp/Int4.h"
#define QUENTA_HEAD_SWITCH_SSE 1
#else
#define QUENTA_HEAD_SWITCH_SSE 0
#endif

// When the two read heads of a delay line take over from each other, so that a new delay never
// jumps. Each lane (one line, or lines that run in lockstep) counts samples from 0 to period - 1;
// at the switch point its crossfade turns towards the other head, which the caller has just
// placed at the line's new delay. The crossfade (0: head A audible, 1: head B) follows
// juce::LinearSmoothedValue<float> step for step, its fields kept lane by lane in arrays so that
// several lanes step in one vector loop.
template <int numLanes>
class ReadHeadSwitch
{
public:
    // Which heads a sample reads: only A, only B (outside the crossfades), or both.
    enum class Heads
    {
        a,
        b,
        both
    };

    ReadHeadSwitch() noexcept
    {
        for (int lane = 0; lane < numLanes; ++lane)
        {
            period[lane] = 1100;
            switchPoint[lane] = 1000;
        }
    }

    // The switch comes a crossfade before the period's end; a running crossfade stops at its
    // target (juce::LinearSmoothedValue::reset).
    void setTiming (int lane, int newPeriod, int newCrossfadeLength) noexcept
    {
        period[lane] = newPeriod;
        switchPoint[lane] = newPeriod - newCrossfadeLength;
        crossfadeLength[lane] = newCrossfadeLength;
        crossfade[lane] = crossfadeTarget[lane];
        countdown[lane] = 0;
    }

    // The lane's counter and crossfade as after construction, its timing kept: how every
    // prepare starts the lines, so that each one sounds alike.
    void restart (int lane) noexcept
    {
        counter[lane] = 0;
        crossfade[lane] = crossfadeTarget[lane] = 0.0f;
        crossfadeStep[lane] = 0.0f;
        countdown[lane] = 0;
    }

    // One sample of a lane: head B's weight in it; switchDue tells whether the heads switch
    // after it (by turn()).
    float step (int lane, bool& switchDue) noexcept
    {
        const auto count = counter[lane] + 1;
        const auto wraps = count >= period[lane];
        counter[lane] = wraps ? 0 : count;
        switchDue = ! wraps && count == switchPoint[lane];

        // juce::LinearSmoothedValue::getNextValue.
        const auto smoothing = countdown[lane] > 0;
        const auto remaining = countdown[lane] - (smoothing ? 1 : 0);
        const auto stepped = remaining > 0 ? crossfade[lane] + crossfadeStep[lane] : crossfadeTarget[lane];
        crossfade[lane] = smoothing ? stepped : crossfade[lane];
        countdown[lane] = remaining;
        return smoothing ? stepped : crossfadeTarget[lane];
    }

#if QUENTA_HEAD_SWITCH_SSE
    // step() for the four lanes from `first` (a multiple of 4); switchDue all ones where due.
    __m128 step4 (int first, __m128i& switchDue) noexcept
    {
        const auto one = _mm_set1_epi32 (1);
        const auto zero = _mm_setzero_si128();

        const auto count = _mm_add_epi32 (int4::load (counter + first), one);
        const auto wraps = _mm_cmpgt_epi32 (count, _mm_sub_epi32 (int4::load (period + first), one));
        int4::store (counter + first, _mm_andnot_si128 (wraps, count));
        switchDue = _mm_andnot_si128 (wraps, _mm_cmpeq_epi32 (count, int4::load (switchPoint + first)));

        const auto current = _mm_load_ps (crossfade + first);
        const auto target = _mm_load_ps (crossfadeTarget + first);
        const auto oldCountdown = int4::load (countdown + first);
        const auto smoothing = _mm_cmpgt_epi32 (oldCountdown, zero);
        const auto remaining = _mm_add_epi32 (oldCountdown, smoothing); // minus 1 while smoothing
        const auto stepped = select (_mm_cmpgt_epi32 (remaining, zero),
                                     _mm_add_ps (current, _mm_load_ps (crossfadeStep + first)), target);
        _mm_store_ps (crossfade + first, select (smoothing, stepped, current));
        int4::store (countdown + first, remaining);
        return select (smoothing, stepped, target);
    }

    // a where the mask is all ones, b elsewhere.
    static __m128 select (__m128i mask, __m128 a, __m128 b) noexcept
    {
        const auto m = _mm_castsi128_ps (mask);
        return _mm_or_ps (_mm_and_ps (m, a), _mm_andnot_ps (m, b));
    }
#endif

    // After a due step: the crossfade turns towards the other head
    // (juce::LinearSmoothedValue::setTargetValue). True when that is head B, which the caller
    // moves to the new delay; false for head A.
    bool turn (int lane) noexcept
    {
        const auto toB = crossfadeTarget[lane] == 0.0f;
        const auto newTarget = toB ? 1.0f : 0.0f;

        if (crossfadeLength[lane] <= 0)
        {
            crossfade[lane] = crossfadeTarget[lane] = newTarget;
            countdown[lane] = 0;
        }
        else
        {
            crossfadeTarget[lane] = newTarget;
            countdown[lane] = crossfadeLength[lane];
            crossfadeStep[lane] = (crossfadeTarget[lane] - crossfade[lane]) / (float) countdown[lane];
        }

        return toB;
    }

    // The heads a sample of head B weight `weightB` reads, once its step (and turn) is done:
    // outside the crossfades the weight is exactly 0 or 1 and one head is enough.
    Heads audibleHeads (int lane, float weightB) const noexcept
    {
        const auto both = countdown[lane] > 0 || (weightB != 0.0f && weightB != 1.0f);
        return both ? Heads::both : (weightB == 1.0f ? Heads::b : Heads::a);
    }

    int getCounter (int lane) const noexcept { return counter[lane]; }
    int getPeriod (int lane) const noexcept { return period[lane]; }
    int getSwitchPoint (int lane) const noexcept { return switchPoint[lane]; }
    int getCrossfadeLength (int lane) const noexcept { return crossfadeLength[lane]; }
    float getCrossfade (int lane) const noexcept { return crossfade[lane]; }
    float getCrossfadeTarget (int lane) const noexcept { return crossfadeTarget[lane]; }

private:
    static constexpr auto size = (size_t) numLanes;

    alignas (16) int counter[size] {};
    alignas (16) int period[size] {};
    alignas (16) int switchPoint[size] {};

    // juce::LinearSmoothedValue<float>'s fields.
    alignas (16) float crossfade[size] {};
    alignas (16) float crossfadeTarget[size] {};
    alignas (16) float crossfadeStep[size] {};
    alignas (16) int countdown[size] {};
    alignas (16) int crossfadeLength[size] {};
};
