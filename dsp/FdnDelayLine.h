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
          buffer ((size_t) capacity, 0.0f)
    {
        setDelayAndModulation ((float) (capacity - 3), 0.0f);
    }

    void setDelayAndModulation (float delayInSamples, float modulationInSamples) noexcept
    {
        const auto highest = (float) (capacity - 3);
        const auto limited = delayInSamples > 1.0f ? std::fmin (delayInSamples, highest) : 1.0f;
        delay = (int) limited;

        // A modulation is far shorter than the line; anything else (not a number) reads as none.
        if (! (std::abs (modulationInSamples) < (float) (capacity / 2)))
            modulationInSamples = 0.0f;

        const auto offset = std::floor (modulationInSamples);
        modulationOffset = (int) offset;
        const auto f = modulationInSamples - offset;

        if (f == 0.0f)
        {
            weights[0] = 0.0f;
            weights[1] = 1.0f;
            weights[2] = 0.0f;
            weights[3] = 0.0f;
        }
        else
        {
            const auto f2 = f * f;
            const auto f3 = f2 * f;
            weights[0] = -0.5f * f3 + f2 - 0.5f * f;
            weights[1] = 1.5f * f3 - 2.5f * f2 + 1.0f;
            weights[2] = -1.5f * f3 + 2.0f * f2 + 0.5f * f;
            weights[3] = 0.5f * f3 - 0.5f * f2;
        }
    }

    float read() noexcept
    {
        const auto yA = tap (readIndexA);
        const auto headsDiffer = readIndexB != readIndexA;
        const auto yB = headsDiffer ? tap (readIndexB) : yA;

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
    float tap (int head) const noexcept
    {
        auto a = head + modulationOffset;

        if (a < 0)
            a += capacity;
        else if (a >= capacity)
            a -= capacity;

        if (a >= 1 && a + 2 < capacity)
        {
            const auto* p = buffer.data() + a;
            return weights[0] * p[-1] + weights[1] * p[0] + weights[2] * p[1] + weights[3] * p[2];
        }

        const auto at = [this] (int i)
        {
            if (i < 0)
                i += capacity;
            else if (i >= capacity)
                i -= capacity;

            return buffer[(size_t) i];
        };

        return weights[0] * at (a - 1) + weights[1] * at (a) + weights[2] * at (a + 1) + weights[3] * at (a + 2);
    }
};
