#pragma once

#include "dsp/DiffusionDelayLine.h"
#include "dsp/DiffusionParameters.h"
#include "dsp/EngineSampleRate.h"
#include "dsp/MultiChannelFilter.h"
#include "dsp/ReadHeadSwitch.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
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
//
// The network's input does not depend on its output, so it runs a block at a time: the damping
// one sample of all lines at a time, then each allpass line over runs of samples during which
// its heads stay in place and read only what was written before the run, which makes each run
// a plain vector loop over its samples. The arithmetic per line and sample is that of a
// DiffusionDelayLine.
class DiffusionNetwork
{
public:
    static constexpr int numStages = 5;
    static constexpr int numLines = 16;

    // The longest block processFrames takes.
    static constexpr int maxBlockLength = 128;

    // Stage primes and the line factors of the delay formula.
    static constexpr std::array<int, numStages> stagePrimes { 59, 61, 67, 71, 79 };
    static const std::array<float, numLines> lineFactors;

    // Capacity of every line of a stage: the longest delay at the highest rate with 5 % to spare.
    static int stageCapacity (int stage, float highestRate = engineRate::defaultHighest) noexcept;

    explicit DiffusionNetwork (ppf::Bundle& bundle, float highestRate = engineRate::defaultHighest);

    // Rate, smoothers, filters, coefficients, delays and allpass gains for a new stream, and
    // cleared buffers. The heads start at the current delays with the counter and crossfade as
    // after construction, so every prepare sounds alike.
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

    // Runs all 16 lines over `length` samples (at most maxBlockLength), in place: sample s of
    // line j at frames[s * numLines + j]. Before each sample it takes up the allpass gain ramp
    // and the damping parameters as updateAllpassGains() and updateDamping (false) do.
    void processFrames (float* frames, int length) noexcept;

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

    using Heads = ReadHeadSwitch<1>::Heads;

    // Samples [start, end) of a block read the same heads, and the heads stay in place until
    // the last of them; after it a switch may move heads A or B.
    struct Segment
    {
        int start, end;
        Heads heads;
        bool switchAfter, fadeToB;
    };

    void run (float* frames, int length, bool takeUpRamps) noexcept;
    int planSegments (int length) noexcept;

    static void runLine (float* line, int capacity, int writeIndex, int offsetA, int offsetB, Heads heads,
                         const float* weightsA, const float* weightsB, const float* gains, float* samples,
                         int count) noexcept;

    void setAllpassGains (float gain) noexcept;

    float sampleRate = 44100.0f;
    float lastSize = 0.0f;
    std::vector<Stage> stages;

    // The timing every line follows, a DiffusionDelayLine's.
    ReadHeadSwitch<1> timing;

    // The damping filters' coefficients; their states per line, side by side.
    MultiChannelFilter lowDampFilter, highDampFilter;
    FilterLanes<numLines> lowDampState, highDampState;
    juce::LinearSmoothedValue<float> highDampFreq, lowDampFreq, allpassGain;
    DiffusionParameters parameters;
    ppf::ParameterFloat* sizeParameter = parameters.size;
    ppf::ParameterFloat* diffusionParameter = parameters.diffusion;
    ppf::ParameterFloat* lowDampFreqParameter = parameters.lowDampFreq;
    ppf::ParameterFloat* highDampFreqParameter = parameters.highDampFreq;

    // Per block: each line's samples in a row, the crossfade weights and stage gains of every
    // sample, and the block's segments.
    struct Scratch
    {
        alignas (16) float lines[numLines][maxBlockLength];
        alignas (16) float weightsA[maxBlockLength];
        alignas (16) float weightsB[maxBlockLength];
        alignas (16) float gains[numStages][maxBlockLength];
        Segment segments[maxBlockLength];
    };

    std::unique_ptr<Scratch> scratch;

    JUCE_DECLARE_NON_COPYABLE (DiffusionNetwork)
};
