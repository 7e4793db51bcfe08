#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

namespace ppf
{
class Bundle;
} // namespace ppf

// Stands in for the reverb engine until it is wired in: same interface, leaves the audio alone.
class PassThroughReverb
{
public:
    explicit PassThroughReverb (ppf::Bundle&) {}

    void prepare (const juce::dsp::ProcessSpec& spec, const juce::AudioChannelSet& newLayout)
    {
        maximumBlockSize = (int) spec.maximumBlockSize;
        layout = newLayout;
    }

    void process (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        juce::ignoreUnused (block);
        jassert ((int) block.getNumSamples() <= maximumBlockSize);
        jassert ((int) block.getNumChannels() == layout.size());
    }

private:
    int maximumBlockSize = 0;
    juce::AudioChannelSet layout;
};
