#pragma once

#include "dsp/DiffusionDelayLine.h"
#include "dsp/MultiChannelFilter.h"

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
    // cleared buffers. Heads, counters and crossfades of the lines continue. Allocates.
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

    // Runs all 16 lines for one sample; in and out may be the same array.
    void process (const float* in, float* out) noexcept;

    DiffusionDelayLine& getLine (int stage, int line) noexcept { return stages[(size_t) stage][(size_t) line]; }
    float getSampleRate() const noexcept { return sampleRate; }

private:
    void setAllpassGains (float gain) noexcept;

    float sampleRate = 44100.0f;
    float lastSize = 0.0f;
    std::array<std::vector<DiffusionDelayLine>, numStages> stages;
    MultiChannelFilter lowDampFilter, highDampFilter;
    juce::LinearSmoothedValue<float> highDampFreq, lowDampFreq, allpassGain;
    ppf::ParameterFloat* sizeParameter = nullptr;
    ppf::ParameterFloat* diffusionParameter = nullptr;
    ppf::ParameterFloat* lowDampFreqParameter = nullptr;
    ppf::ParameterFloat* highDampFreqParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DiffusionNetwork)
};
