#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// Which channels of the output layout the engine processes: every channel but LFE and LFE2, in
// layout order. The engine block views the host buffer's channels in place.
struct ProcessorChannelMapping
{
    static constexpr int maxChannels = 64;

    ProcessorChannelMapping() noexcept;

    // Allocates (the layout's channel list): call in the re-prepare only.
    void rebuild (const juce::AudioChannelSet& outputLayout);

    // A view of the engine channels of block, starting at its start sample; no channels when the
    // block lacks one of the mapped channels.
    juce::dsp::AudioBlock<float> createEngineBlock (const juce::dsp::AudioBlock<float>& block) noexcept;

    int getNumEngineChannels() const noexcept { return numEngineChannels; }

    int channelIndex[maxChannels];
    float* channelPointers[maxChannels] {};
    juce::AudioChannelSet engineLayout;

private:
    int numEngineChannels = 0;
};
