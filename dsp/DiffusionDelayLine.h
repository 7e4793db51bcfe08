#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The delay memory of one Schroeder allpass, read by two heads that take over from each other
// by a short crossfade at every period, so a new delay never jumps.
struct DiffusionDelayLine
{
    explicit DiffusionDelayLine (int bufferCapacity)
        : capacity (juce::jmax (1, bufferCapacity)),
          buffer ((size_t) capacity, 0.0f),
          delay (capacity)
    {
        crossfade.reset (100);
        crossfade.setCurrentAndTargetValue (0.0f);
    }

    // The delayed sample of this step; to be followed by one write in the same step.
    float read() noexcept
    {
        const auto a = buffer[(size_t) readIndexA];
        const auto b = buffer[(size_t) readIndexB];

        if (++readIndexA >= capacity)
            readIndexA = 0;

        if (++readIndexB >= capacity)
            readIndexB = 0;

        ++counter;

        const auto x = crossfade.getNextValue();
        const auto result = (1.0f - x) * a + x * b;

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

        return result;
    }

    void write (float v) noexcept
    {
        buffer[(size_t) writeIndex] = v;

        if (++writeIndex >= capacity)
            writeIndex = 0;
    }

    // Schroeder allpass (z^-D - g) / (1 - g z^-D) with g = gain.
    float processAllpass (float x) noexcept
    {
        const auto d = read();
        const auto v = x + gain * d;
        write (v);
        return d - gain * v;
    }

    void setDelay (int newDelay) noexcept { delay = juce::jlimit (0, capacity, newDelay); }

    // Both heads where a switch would place them for the current delay, the counter and the
    // crossfade as after construction: how the diffusion network starts at every prepare.
    void restart() noexcept
    {
        const auto distance = delay + 1 >= capacity ? delay + 1 - capacity : delay + 1;
        readIndexA = readIndexB = writeIndex - distance < 0 ? writeIndex - distance + capacity : writeIndex - distance;
        counter = 0;
        crossfade.setCurrentAndTargetValue (0.0f);
    }

    void clear() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0f); }

    int capacity;
    std::vector<float> buffer;
    int writeIndex = 0;
    int readIndexA = 0, readIndexB = 0;
    int counter = 0;
    int delay;
    int switchPoint = 1000;
    int period = 1100;
    juce::LinearSmoothedValue<float> crossfade;
    float gain = 0.5f;
};
