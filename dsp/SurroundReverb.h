#pragma once

#include "dsp/EarlyReflectionStage.h"
#include "dsp/FdnLateReverb.h"
#include "dsp/OutputEqAndMix.h"
#include "dsp/SpatialBalancer.h"

#include <juce_dsp/juce_dsp.h>

namespace ppf
{
class Bundle;
} // namespace ppf

// The whole reverb on the loudspeaker channels of one layout (at most 11, no LFE), in place:
// early reflections and the late reverb into a wet buffer, spatial balance, then the output EQ
// and out = (1 - mix) * dry + 4 * mix * wetGain * wet. Everything is read from the bundle.
//
// Blocks longer than maxChunkLength are processed as consecutive shorter ones. A block holding
// a value that is not finite (in its input or its output) clears the engine's state before the
// next block, so it recovers at once.
template <typename SampleType>
class SurroundReverb
{
public:
    static constexpr int maxChannels = 11;
    static constexpr int maxChunkLength = EarlyReflectionBank::maxBlockLength;

    // How long the early reflections go on after the input stops, whatever the decay
    // (about 0.85 s at the largest size on height layouts).
    static constexpr double earlyReflectionsTailSeconds = 1.0;

    // The bundle must hold every parameter of the reverb and outlive the engine.
    // Its lines are sized for rates up to highestRate; a higher one runs at highestRate.
    explicit SurroundReverb (ppf::Bundle& bundle, float highestRate = engineRate::defaultHighest);

    // Sizes and resets everything for a rate, a largest block and a loudspeaker layout (LFE
    // channels are left out of it); spec.numChannels is the layout's channel count. Allocates.
    void prepare (const juce::dsp::ProcessSpec& spec, const juce::AudioChannelSet& newLayout);

    // Reverberates the block in place: its channels in the order of the layout. Allocates
    // nothing, locks nothing.
    void process (const juce::dsp::AudioBlock<SampleType>& block) noexcept;

    // The seed of the late reverb's random line periods, taken up at every prepare.
    void setRandomSeed (juce::int64 seed) noexcept { lateReverb.setRandomSeed (seed); }

    float getSampleRate() const noexcept { return sampleRate; }
    const juce::AudioChannelSet& getLayout() const noexcept { return layout; }
    const juce::AudioBuffer<SampleType>& getWetBuffer() const noexcept { return wetBuffer; }
    const EarlyReflectionStage& getEarlyReflections() const noexcept { return earlyReflections; }
    FdnLateReverb<SampleType>& getLateReverb() noexcept { return lateReverb; }
    const SpatialBalancer<SampleType>& getSpatialBalancer() const noexcept { return spatialBalancer; }
    const OutputEqAndMix& getOutputStage() const noexcept { return outputStage; }

private:
    void processChunk (const juce::dsp::AudioBlock<SampleType>& dry) noexcept;
    void clearState() noexcept;

    float sampleRate = 44100.0f;
    juce::AudioChannelSet layout;
    juce::AudioBuffer<SampleType> wetBuffer;
    EarlyReflectionStage earlyReflections;
    FdnLateReverb<SampleType> lateReverb;
    SpatialBalancer<SampleType> spatialBalancer;
    OutputEqAndMix outputStage;

    JUCE_DECLARE_NON_COPYABLE (SurroundReverb)
};

extern template class SurroundReverb<float>;
