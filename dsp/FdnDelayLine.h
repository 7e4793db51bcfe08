#pragma once

#include "dsp/ReadHeadSwitch.h"
#include "dsp/EngineSampleRate.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include "dsp/Int4.h"
#define QUENTA_FDN_LINES_SSE 1
#else
#define QUENTA_FDN_LINES_SSE 0
#endif

// The fields of one modulated line of the late reverb's feedback delay network: a four-tap
// Catmull-Rom read with two heads that hand over by a crossfade at each line's own period. The
// network runs its lines side by side in FdnDelayLines, which hands out a line's fields as one
// of these for inspection.
struct FdnDelayLine
{
    // Enough for a delay of p^2 samples at the highest rate with 50 % to spare, plus the taps' guard.
    static int capacityForPrime (int prime, float highestRate = engineRate::defaultHighest) noexcept
    {
        const auto p = (float) prime;
        return (int) std::ceil (p * p * engineRate::limitHighest (highestRate) / 44100.0f * 1.5f) + 3;
    }

    // Catmull-Rom weights of the taps at -1, 0, +1, +2 for a fraction f in [0, 1); (0, 1, 0, 0)
    // at f = 0.
    static void interpolationWeights (float f, float* w) noexcept
    {
        const auto f2 = f * f;
        const auto f3 = f2 * f;
        w[0] = -0.5f * f3 + f2 - 0.5f * f;
        w[1] = 1.5f * f3 - 2.5f * f2 + 1.0f;
        w[2] = -1.5f * f3 + 2.0f * f2 + 0.5f * f;
        w[3] = 0.5f * f3 - 0.5f * f2;
    }

    int capacity = 0;
    int writeIndex = 1;
    int readIndexA = 1, readIndexB = 1;
    int counter = 0;
    int delay = 0;
    int switchPoint = 1000;
    int period = 1100;
    float crossfade = 0.0f; // 0 = head A audible, 1 = head B audible
    float crossfadeTarget = 0.0f;
    int crossfadeLength = 0; // the crossfade's ramp length in samples (period B)
};

// The 16 lines of the network side by side: each field of every line in one array, the buffers
// one after the other in one block, so a step of all lines is a few loops the compiler
// vectorises. Each line behaves as its FdnDelayLine record, with a head switch timing of its own.
class FdnDelayLines
{
public:
    static constexpr int numLines = 16;

    explicit FdnDelayLines (const std::array<int, numLines>& primes, float highestRate = engineRate::defaultHighest);

    // Zeroes every buffer; heads, counters and crossfades stay.
    void clear() noexcept;

    // A line's period A and crossfade length (period B): the switch point becomes period -
    // period B, the crossfade's ramp stops at its target.
    void setPeriods (int line, int period, int periodB) noexcept;

    // The delay for the line's next head switch, limited to [1, capacity - 3] and truncated.
    void setDelay (int line, float delayInSamples) noexcept;

    // Starts the line over as after construction, but with both heads already at this delay and
    // the counter at 0, so every start sounds alike and at once. The buffer is left as it is.
    void restart (int line, float delayInSamples) noexcept;

    // A modulation is far shorter than the line; anything else (not a number) reads as none.
    float getModulationLimit (int line) const noexcept { return modulationLimit[line]; }

    // One step of every line: its output (both heads read with the line's modulation offset and
    // weights w0 .. w3, crossfaded), then heads, counters and crossfades advance and due head
    // switches happen. To be followed in the same step by write().
    void read (const int* offsets, const float* w0, const float* w1, const float* w2, const float* w3,
               float* out) noexcept;

    // Stores one sample into every line and advances the write positions.
    void write (const float* values) noexcept;

    // The fields of one line.
    FdnDelayLine getLine (int line) const noexcept;

private:
    float tap (int line, int head, int offset, float w0, float w1, float w2, float w3) const noexcept;
    void readHeads (const int* heads, const int* offsets, const float* w0, const float* w1, const float* w2,
                    const float* w3, float* out) const noexcept;
    void switchHeads (int line) noexcept;

    std::vector<float> buffer; // line i at [start[i], start[i] + capacity[i])

    alignas (16) int capacity[numLines] {};
    alignas (16) int start[numLines] {};
    alignas (16) float modulationLimit[numLines] {};
    alignas (16) int writeIndex[numLines] {};
    alignas (16) int readIndexA[numLines] {};
    alignas (16) int readIndexB[numLines] {};
    alignas (16) int delay[numLines] {};
    ReadHeadSwitch<numLines> timing;
};

//==============================================================================
inline FdnDelayLines::FdnDelayLines (const std::array<int, numLines>& primes, float highestRate)
{
    int total = 0;

    for (int i = 0; i < numLines; ++i)
    {
        capacity[i] = FdnDelayLine::capacityForPrime (primes[(size_t) i], highestRate);
        start[i] = total;
        total += capacity[i];
        modulationLimit[i] = (float) (capacity[i] / 2);

        const FdnDelayLine initial;
        writeIndex[i] = initial.writeIndex;
        readIndexA[i] = initial.readIndexA;
        readIndexB[i] = initial.readIndexB;
        setDelay (i, (float) (capacity[i] - 3));
    }

    buffer.assign ((size_t) total, 0.0f);
}

inline void FdnDelayLines::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

inline void FdnDelayLines::setPeriods (int line, int newPeriod, int periodB) noexcept
{
    timing.setTiming (line, newPeriod, periodB);
}

inline void FdnDelayLines::setDelay (int line, float delayInSamples) noexcept
{
    const auto highest = (float) (capacity[line] - 3);
    delay[line] = (int) (delayInSamples > 1.0f ? (delayInSamples < highest ? delayInSamples : highest) : 1.0f);
}

inline void FdnDelayLines::restart (int line, float delayInSamples) noexcept
{
    const FdnDelayLine initial;
    writeIndex[line] = initial.writeIndex;
    timing.restart (line);
    setDelay (line, delayInSamples);

    auto position = writeIndex[line] - delay[line];

    if (position < 0)
        position += capacity[line];

    readIndexA[line] = readIndexB[line] = position;
}

inline float FdnDelayLines::tap (int line, int head, int offset, float w0, float w1, float w2, float w3) const noexcept
{
    const auto size = capacity[line];
    const auto* samples = buffer.data() + start[line];
    auto a = head + offset;

    if (a < 0)
        a += size;
    else if (a >= size)
        a -= size;

    if (a >= 1 && a + 2 < size)
    {
        const auto* p = samples + a;
        return w0 * p[-1] + w1 * p[0] + w2 * p[1] + w3 * p[2];
    }

    const auto at = [samples, size] (int i) {
        if (i < 0)
            i += size;
        else if (i >= size)
            i -= size;

        return samples[i];
    };

    return w0 * at (a - 1) + w1 * at (a) + w2 * at (a + 1) + w3 * at (a + 2);
}

inline void FdnDelayLines::readHeads (const int* heads, const int* offsets, const float* w0, const float* w1,
                                      const float* w2, const float* w3, float* out) const noexcept
{
#if QUENTA_FDN_LINES_SSE
    // The first tap of every line; all four taps lie inside the line but for a few positions
    // next to its ends.
    alignas (16) int first[numLines];
    int outside = 0;

    for (int i = 0; i < numLines; i += 4)
    {
        const auto size = int4::load (capacity + i);
        auto a = _mm_add_epi32 (int4::loadUnaligned (heads + i), int4::loadUnaligned (offsets + i));
        a = _mm_add_epi32 (a, _mm_and_si128 (_mm_cmplt_epi32 (a, _mm_setzero_si128()), size));
        a = _mm_sub_epi32 (a, _mm_and_si128 (_mm_cmpgt_epi32 (a, _mm_sub_epi32 (size, _mm_set1_epi32 (1))), size));

        // Outside: a < 1 or a + 2 >= capacity.
        const auto low = _mm_cmplt_epi32 (a, _mm_set1_epi32 (1));
        const auto high = _mm_cmpgt_epi32 (_mm_add_epi32 (a, _mm_set1_epi32 (3)), size);
        outside |= _mm_movemask_ps (_mm_castsi128_ps (_mm_or_si128 (low, high)));
        int4::store (first + i,
                     _mm_sub_epi32 (_mm_add_epi32 (int4::load (start + i), a), _mm_set1_epi32 (1)));
    }

    if (outside == 0)
    {
        // Four lines at a time: each line's four taps in one load, turned into one register per
        // tap; the weighted sum runs in the order of the line's own read.
        const auto* samples = buffer.data();

        for (int i = 0; i < numLines; i += 4)
        {
            auto t0 = _mm_loadu_ps (samples + first[i]);
            auto t1 = _mm_loadu_ps (samples + first[i + 1]);
            auto t2 = _mm_loadu_ps (samples + first[i + 2]);
            auto t3 = _mm_loadu_ps (samples + first[i + 3]);
            _MM_TRANSPOSE4_PS (t0, t1, t2, t3);

            auto sum = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (w0 + i), t0), _mm_mul_ps (_mm_loadu_ps (w1 + i), t1));
            sum = _mm_add_ps (sum, _mm_mul_ps (_mm_loadu_ps (w2 + i), t2));
            sum = _mm_add_ps (sum, _mm_mul_ps (_mm_loadu_ps (w3 + i), t3));
            _mm_storeu_ps (out + i, sum);
        }

        return;
    }
#endif

    for (int i = 0; i < numLines; ++i)
        out[i] = tap (i, heads[i], offsets[i], w0[i], w1[i], w2[i], w3[i]);
}

inline void FdnDelayLines::read (const int* offsets, const float* w0, const float* w1, const float* w2,
                                 const float* w3, float* out) noexcept
{
    alignas (16) float yA[numLines], yB[numLines];
    alignas (16) int switching[numLines];
    int anySwitch = 0;

#if QUENTA_FDN_LINES_SSE
    int anyDiffer = 0;

    for (int i = 0; i < numLines; i += 4)
        anyDiffer |= _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (int4::load (readIndexA + i),
                                                                         int4::load (readIndexB + i))))
                     ^ 15;
#else
    alignas (16) int differ[numLines];
    int anyDiffer = 0;

    for (int i = 0; i < numLines; ++i)
    {
        differ[i] = readIndexB[i] != readIndexA[i] ? 1 : 0;
        anyDiffer |= differ[i];
    }
#endif

    readHeads (readIndexA, offsets, w0, w1, w2, w3, yA);

    // A second read only while some line's heads point to different positions.
    if (anyDiffer != 0)
        readHeads (readIndexB, offsets, w0, w1, w2, w3, yB);
    else
        std::copy (yA, yA + numLines, yB);

#if QUENTA_FDN_LINES_SSE
    const auto one = _mm_set1_epi32 (1);

    for (int i = 0; i < numLines; i += 4)
    {
        const auto indexA = int4::load (readIndexA + i);
        const auto indexB = int4::load (readIndexB + i);
        const auto differs = _mm_xor_si128 (_mm_cmpeq_epi32 (indexA, indexB), _mm_set1_epi32 (-1));

        // Both heads advance, wrapping to 0 at the capacity.
        const auto last = _mm_sub_epi32 (int4::load (capacity + i), one);
        const auto nextA = _mm_add_epi32 (indexA, one);
        const auto nextB = _mm_add_epi32 (indexB, one);
        int4::store (readIndexA + i, _mm_andnot_si128 (_mm_cmpgt_epi32 (nextA, last), nextA));
        int4::store (readIndexB + i, _mm_andnot_si128 (_mm_cmpgt_epi32 (nextB, last), nextB));

        __m128i due;
        const auto x = timing.step4 (i, due);

        const auto a = _mm_load_ps (yA + i);
        const auto mixed = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_set1_ps (1.0f), x), a), _mm_mul_ps (x, _mm_load_ps (yB + i)));
        _mm_storeu_ps (out + i, ReadHeadSwitch<numLines>::select (differs, mixed, a));
        int4::store (switching + i, due);
        anySwitch |= _mm_movemask_ps (_mm_castsi128_ps (due));
    }
#else
    for (int i = 0; i < numLines; ++i)
    {
        const auto nextA = readIndexA[i] + 1;
        const auto nextB = readIndexB[i] + 1;
        readIndexA[i] = nextA >= capacity[i] ? 0 : nextA;
        readIndexB[i] = nextB >= capacity[i] ? 0 : nextB;

        bool due = false;
        const auto x = timing.step (i, due);
        out[i] = differ[i] != 0 ? (1.0f - x) * yA[i] + x * yB[i] : yA[i];
        switching[i] = due ? 1 : 0;
        anySwitch |= switching[i];
    }
#endif

    if (anySwitch != 0)
        for (int i = 0; i < numLines; ++i)
            if (switching[i] != 0)
                switchHeads (i);
}

inline void FdnDelayLines::switchHeads (int line) noexcept
{
    // The head being faded in is placed at the line's delay behind the write position.
    const auto fadeToB = timing.turn (line);
    auto position = writeIndex[line] - delay[line];

    if (position < 0)
        position += capacity[line];

    (fadeToB ? readIndexB : readIndexA)[line] = position;
}

inline void FdnDelayLines::write (const float* values) noexcept
{
    auto* samples = buffer.data();

    for (int i = 0; i < numLines; ++i)
        samples[start[i] + writeIndex[i]] = values[i];

#if QUENTA_FDN_LINES_SSE
    for (int i = 0; i < numLines; i += 4)
    {
        const auto next = _mm_add_epi32 (int4::load (writeIndex + i), _mm_set1_epi32 (1));
        const auto last = _mm_sub_epi32 (int4::load (capacity + i), _mm_set1_epi32 (1));
        int4::store (writeIndex + i, _mm_andnot_si128 (_mm_cmpgt_epi32 (next, last), next));
    }
#else
    for (int i = 0; i < numLines; ++i)
    {
        const auto next = writeIndex[i] + 1;
        writeIndex[i] = next >= capacity[i] ? 0 : next;
    }
#endif
}

inline FdnDelayLine FdnDelayLines::getLine (int line) const noexcept
{
    FdnDelayLine fields;
    fields.capacity = capacity[line];
    fields.writeIndex = writeIndex[line];
    fields.readIndexA = readIndexA[line];
    fields.readIndexB = readIndexB[line];
    fields.counter = timing.getCounter (line);
    fields.delay = delay[line];
    fields.switchPoint = timing.getSwitchPoint (line);
    fields.period = timing.getPeriod (line);
    fields.crossfade = timing.getCrossfade (line);
    fields.crossfadeTarget = timing.getCrossfadeTarget (line);
    fields.crossfadeLength = timing.getCrossfadeLength (line);
    return fields;
}
