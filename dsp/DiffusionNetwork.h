#pragma once

#include "dsp/MultiChannelFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace ppf
{
class Bundle;
class ParameterFloat;
} // namespace ppf

// Diffuses the late reverb's 16 input signals: per line a first-order high-pass, a first-order
// low-pass and five Schroeder allpasses whose prime-based delays grow with the room size.
// Reads "size", "diffusion", "lowDampFreqInHz" and "highDampFreqInHz" on the processing thread.
//
// Every allpass line behaves as a DiffusionDelayLine (two read heads handing over by a 100-sample
// crossfade at counter 1000 of every 1100 samples). All 80 lines are read once per sample from
// the same start, so they share one counter and one crossfade, and the lines of a stage share
// their capacity and write position; the network keeps those once and the lines' heads, delays
// and buffers side by side, stage by stage.
class DiffusionNetwork
{
public:
    static constexpr int numStages = 5;
    static constexpr int numLines = 16;

    // Stage primes and the line factors of the delay formula.
    static constexpr std::array<int, numStages> stagePrimes { 59, 61, 67, 71, 79 };
    static const std::array<float, numLines> lineFactors;

    // Capacity of every line of a stage: the longest delay at 384 kHz with 5 % to spare.
    static int stageCapacity (int stage) noexcept;

    explicit DiffusionNetwork (ppf::Bundle& bundle);

    // Rate, smoothers, filters, coefficients, delays and allpass gains for a new stream, and
    // cleared buffers. Heads, the counter and the crossfade continue.
    void prepare (float internalSampleRate);

    // Damping filters follow "highDampFreqInHz" and "lowDampFreqInHz" with 50 ms ramps.
    void updateDamping (bool force) noexcept;

    // Stage delays from "size"; unless forced only when "size" changed since the last call.
    void updateDelays (bool force) noexcept;

    // Block start: the allpass gain follows "diffusion" x 0.5.
    void updateAllpassGainTarget() noexcept;

    // Per sample: while the gain ramps, stages 0, 1, 2 and 4 take its next value and stage 3 0.5.
    void updateAllpassGains() noexcept;

    // Zeroes every buffer of every stage.
    void clear() noexcept;

    // Zeroes the damping filters' states.
    void resetFilterStates() noexcept;

    // Runs all 16 lines for one sample; in and out may be the same array.
    void process (const float* in, float* out) noexcept;

    float getSampleRate() const noexcept { return sampleRate; }
    float getGain (int stage) const noexcept { return stages[(size_t) stage].gain; }
    int getDelay (int stage, int line) const noexcept { return stages[(size_t) stage].delay[(size_t) line]; }
    int getCapacity (int stage) const noexcept { return stages[(size_t) stage].capacity; }

private:
    struct Stage
    {
        explicit Stage (int lineCapacity);

        int capacity;
        std::vector<float> buffer; // line j at [j * capacity, (j + 1) * capacity)
        int writeIndex = 0;
        // Each head as its distance behind the write position, in [0, capacity): heads and write
        // position advance together, so the distance stays until the head is moved.
        std::array<int, numLines> offsetA {}, offsetB {};
        std::array<int, numLines> delay {}; // used at the next head switch, in [0, capacity]
        float gain = 0.5f;
    };

    void setAllpassGains (float gain) noexcept;

    float sampleRate = 44100.0f;
    float lastSize = 0.0f;
    std::vector<Stage> stages;

    // The timing every line follows: a head switch at counter 1000 of every 1100 samples.
    int counter = 0;
    int switchPoint = 1000;
    int period = 1100;
    juce::LinearSmoothedValue<float> crossfade; // 0 = heads A audible, 1 = heads B

    MultiChannelFilter lowDampFilter, highDampFilter;
    juce::LinearSmoothedValue<float> highDampFreq, lowDampFreq, allpassGain;
    ppf::ParameterFloat* sizeParameter = nullptr;
    ppf::ParameterFloat* diffusionParameter = nullptr;
    ppf::ParameterFloat* lowDampFreqParameter = nullptr;
    ppf::ParameterFloat* highDampFreqParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DiffusionNetwork)
};
