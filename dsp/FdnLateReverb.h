#pragma once

#include "dsp/DiffusionNetwork.h"
#include "dsp/FdnDelayLine.h"
#include "dsp/MultiChannelFilter.h"

#include "foundation/ppf/ParameterBool.h"
#include "foundation/ppf/ParameterFloat.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

namespace ppf
{
class Bundle;
} // namespace ppf

// The late, dense part of the reverb: a feedback delay network of 16 modulated lines with a
// 16 x 16 feedback matrix, a two-band decay gain and damping filters. It takes its input from
// the dry block (diffused first) and blends the outputs of lines 5 to 15 into up to eleven wet
// channels by "earlyLateMix": channel c feeds the network through column c of the spread and
// hears line 5 + c.
//
// Parameter callbacks may come on any thread: they only store targets in atomics, which the
// processing thread takes up at the start of each block.
template <typename SampleType>
class FdnLateReverb : private ppf::ParameterFloat::Listener
{
public:
    static constexpr int numLines = 16;
    // Every loudspeaker of the largest layouts; line 5 + c plays channel c.
    static constexpr int maxChannels = 11;
    static constexpr int firstOutputLine = 5;
    static_assert (firstOutputLine + maxChannels <= numLines, "every channel needs a line of its own");
    static constexpr std::array<int, numLines> primes { 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109, 113, 127, 131 };

    // The bundle must hold every parameter the late reverb reads and outlive it.
    // Lines sized for rates up to highestRate.
    explicit FdnLateReverb (ppf::Bundle& bundle, float highestRate = engineRate::defaultHighest);
    ~FdnLateReverb() override;

    // Only spec.sampleRate is used. Allocates nothing after construction; clears the network.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Reads the dry input and blends the late reverb into the wet block.
    void process (const juce::dsp::AudioBlock<SampleType>& input, const juce::dsp::AudioBlock<SampleType>& wet) noexcept;

    // Zeroes the lines, the diffusion network and the filter states; timing and settings stay.
    void clearState() noexcept;

    // The seed of the lines' random periods. Every prepare starts the draw from it again, so
    // that the same settings and input give the same output in every instance and after every
    // prepare.
    static constexpr juce::int64 defaultRandomSeed = 0x51564337;
    void setRandomSeed (juce::int64 seed) noexcept { randomSeed = seed; }

    float getInternalSampleRate() const noexcept { return sampleRate; }
    FdnDelayLine getLine (int index) const noexcept { return lines.getLine (index); }
    DiffusionNetwork& getDiffusionNetwork() noexcept { return diffusionNetwork; }

private:
    void parameterChanged (juce::StringRef paramID, float value) override;

    void storeDecayTargets() noexcept;
    float targetDelay (int line, float size) const noexcept;
    // On the processing thread: the targets the parameter callbacks stored become the smoothers'
    // targets.
    void applyParameterTargets() noexcept;
    void updateFilters (bool force) noexcept;
    void processFeedback (SampleType* const* wetChannels, int n, int start, int length) noexcept;
    void modulationStep (float currentPhase, float depth, int* offsets, float* w0, float* w1, float* w2,
                         float* w3) noexcept;

    float sampleRate = 44100.0f;
    float highestSampleRate;
    DiffusionNetwork diffusionNetwork;
    FdnDelayLines lines;
    alignas (16) float modulation[numLines] = {};
    alignas (16) float modulationLimits[numLines] = {};
    float movementSpeed = 0.5f;
    float modulationRate = 44100.0f;
    float phase = 0.0f;
    float phaseIncrement = 0.0f;
    juce::LinearSmoothedValue<float> modulationDepth;
    // The filters' coefficients; their states per line, side by side (the damping pair runs on
    // lines 0 and 1 only).
    MultiChannelFilter lowDampFilter, crossoverFilter, highDampFilter, bellFilter;
    FilterLanes<2> lowDampState, highDampState;
    FilterLanes<numLines> crossoverState, bellState;
    juce::LinearSmoothedValue<float> decayGain, lowDecayGain, crossoverFreq, earlyLateAmount;
    juce::LinearSmoothedValue<float> lowDampFreq, highDampFreq;
    juce::LinearSmoothedValue<float> bellFreq, bellGain, bellQ;

    ppf::ParameterFloat* sizeParameter = nullptr;
    ppf::ParameterFloat* decayParameter = nullptr;
    ppf::ParameterFloat* lowFreqDecayParameter = nullptr;
    ppf::ParameterFloat* crossoverFreqParameter = nullptr;
    ppf::ParameterBool* densityParameter = nullptr;
    ppf::ParameterFloat* movementAmtParameter = nullptr;
    ppf::ParameterFloat* movementSpeedParameter = nullptr;
    ppf::ParameterFloat* lowDampFreqParameter = nullptr;
    ppf::ParameterFloat* highDampFreqParameter = nullptr;
    ppf::ParameterFloat* bellFreqParameter = nullptr;
    ppf::ParameterFloat* bellGainParameter = nullptr;
    ppf::ParameterFloat* bellQParameter = nullptr;
    ppf::ParameterFloat* earlyLateMixParameter = nullptr;

    // Targets written by the parameter callbacks, taken up by the processing thread.
    struct Targets
    {
        std::atomic<float> decayGain { 0.0f }, lowDecayGain { 0.0f }, crossoverFreq { 0.0f };
        std::atomic<float> modulationDepth { 0.0f }, movementSpeed { 0.5f };
        std::atomic<float> lowDampFreq { 0.0f }, highDampFreq { 0.0f };
        std::atomic<float> bellFreq { 0.0f }, bellGain { 0.0f }, bellQ { 0.0f };
        std::atomic<float> earlyLateAmount { 0.0f };
    };

    Targets targets;

    // Which parameter sets which targets: looked up, listened to and dispatched on from this one
    // table, in its order ("density" is read where it is used and is not in it).
    struct ParameterRow
    {
        const juce::String& id;
        ppf::ParameterFloat* FdnLateReverb::*parameter;
        void (*storeTargets) (FdnLateReverb& reverb, float value) noexcept;
    };

    static const std::array<ParameterRow, 12> parameterRows;

    template <std::atomic<float> Targets::*target>
    static void storeAs (FdnLateReverb& reverb, float value) noexcept;
    static void storeDecay (FdnLateReverb& reverb, float value) noexcept;
    static void storeMovementAmount (FdnLateReverb& reverb, float value) noexcept;
    static void storeMovementSpeed (FdnLateReverb& reverb, float value) noexcept;

    juce::int64 randomSeed = defaultRandomSeed;
    juce::Random random { defaultRandomSeed };

    // Per block of the diffusion network's length: the spread and diffused input of every line,
    // frame by frame.
    std::vector<float> diffused;

    JUCE_DECLARE_NON_COPYABLE (FdnLateReverb)
};

extern template class FdnLateReverb<float>;
