#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

// One modulated line of the late reverb's feedback delay network: a four-tap Catmull-Rom read
// with two heads that hand over by a crossfade at each line's own period.
struct FdnDelayLine
{
    // Enough for a delay of p^2 samples at 384 kHz with 50 % to spare, plus the taps' guard.
    static int capacityForPrime (int prime) noexcept
    {
        const auto p = (float) prime;
        return (int) std::ceil (p * p * 384000.0f / 44100.0f * 1.5f) + 3;
    }

    explicit FdnDelayLine (int prime)
        : capacity (capacityForPrime (prime)),
          buffer ((size_t) capacity, 0.0f),
          modulationLimit ((float) (capacity / 2))
    {
        setDelayAndModulation ((float) (capacity - 3), 0.0f);
    }

    // The delay for the next head switch, limited to [1, capacity - 3] and truncated.
    void setDelay (float delayInSamples) noexcept
    {
        const auto highest = (float) (capacity - 3);
        delay = (int) (delayInSamples > 1.0f ? (delayInSamples < highest ? delayInSamples : highest) : 1.0f);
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

    // A modulation is far shorter than the line; anything else (not a number) reads as none.
    float limitModulation (float modulationInSamples) const noexcept
    {
        return std::abs (modulationInSamples) < modulationLimit ? modulationInSamples : 0.0f;
    }

    void setDelayAndModulation (float delayInSamples, float modulationInSamples) noexcept
    {
        setDelay (delayInSamples);

        modulationInSamples = limitModulation (modulationInSamples);
        const auto offset = std::floor (modulationInSamples);
        modulationOffset = (int) offset;
        interpolationWeights (modulationInSamples - offset, weights);
    }

    // The line's output for this step, read with its own modulation offset and weights.
    float read() noexcept { return read (modulationOffset, weights); }

    // The same with an offset and weights given for this step.
    float read (int offset, const float* w) noexcept
    {
        const auto yA = tap (readIndexA, offset, w);
        const auto headsDiffer = readIndexB != readIndexA;
        const auto yB = headsDiffer ? tap (readIndexB, offset, w) : yA;

        if (++readIndexA >= capacity)
            readIndexA = 0;

        if (++readIndexB >= capacity)
            readIndexB = 0;

        ++counter;

        const auto x = crossfade.getNextValue();
        const auto output = headsDiffer ? (1.0f - x) * yA + x * yB : yA;

        if (counter >= period)
        {
            counter = 0;
        }
        else if (counter == switchPoint)
        {
            const auto fadeToB = crossfade.getTargetValue() == 0.0f;
            crossfade.setTargetValue (fadeToB ? 1.0f : 0.0f);

            auto position = writeIndex - delay;

            if (position < 0)
                position += capacity;

            (fadeToB ? readIndexB : readIndexA) = position;
        }

        return output;
    }

    void write (float v) noexcept
    {
        buffer[(size_t) writeIndex] = v;

        if (++writeIndex >= capacity)
            writeIndex = 0;
    }

    void clear() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0f); }

    int capacity;
    std::vector<float> buffer;
    float modulationLimit;
    int writeIndex = 1;
    int readIndexA = 1, readIndexB = 1;
    int modulationOffset = 0;
    float weights[4] = { 0.0f, 1.0f, 0.0f, 0.0f };
    int counter = 0;
    int delay = 0;
    int switchPoint = 1000;
    int period = 1100;
    juce::LinearSmoothedValue<float> crossfade;

private:
    float tap (int head, int offset, const float* w) const noexcept
    {
        auto a = head + offset;

        if (a < 0)
            a += capacity;
        else if (a >= capacity)
            a -= capacity;

        if (a >= 1 && a + 2 < capacity)
        {
            const auto* p = buffer.data() + a;
            return w[0] * p[-1] + w[1] * p[0] + w[2] * p[1] + w[3] * p[2];
        }

        const auto at = [this] (int i)
        {
            if (i < 0)
                i += capacity;
            else if (i >= capacity)
                i -= capacity;

            return buffer[(size_t) i];
        };

        return w[0] * at (a - 1) + w[1] * at (a) + w[2] * at (a + 1) + w[3] * at (a + 2);
    }
};
