#pragma once

#include "dsp/ReadHeadSwitch.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The delay memory of one Schroeder allpass, read by two heads that take over from each other
// by a short crossfade at every period, so a new delay never jumps.
struct DiffusionDelayLine
{
    // Every diffusion line's heads switch at counter 1000 of every 1100 samples and cross in 100.
    static constexpr int switchPeriod = 1100;
    static constexpr int crossfadeLength = 100;

    explicit DiffusionDelayLine (int bufferCapacity)
        : capacity (juce::jmax (1, bufferCapacity)),
          buffer ((size_t) capacity, 0.0f),
          delay (capacity)
    {
        timing.setTiming (0, switchPeriod, crossfadeLength);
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

        bool switchDue = false;
        const auto x = timing.step (0, switchDue);
        const auto result = (1.0f - x) * a + x * b;

        if (switchDue)
        {
            const auto fadeToB = timing.turn (0);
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
        timing.restart (0);
    }

    void clear() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0f); }

    int capacity;
    std::vector<float> buffer;
    int writeIndex = 0;
    int readIndexA = 0, readIndexB = 0;
    int delay;
    ReadHeadSwitch<1> timing;
    float gain = 0.5f;
};
