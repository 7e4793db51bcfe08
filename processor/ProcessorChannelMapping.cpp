/*
 * Picks the output channels that the engine processes and builds blocks that point into the host's
 * buffer: rebuild() fills channelIndex from the layout, and createEngineBlock() follows it without
 * copying samples.
 */
#include "processor/ProcessorChannelMapping.h"

ProcessorChannelMapping::ProcessorChannelMapping() noexcept
{
    for (int i = 0; i < maxChannels; ++i)
        channelIndex[i] = i;
}

void ProcessorChannelMapping::rebuild (const juce::AudioChannelSet& outputLayout)
{
    engineLayout = juce::AudioChannelSet();

    for (int i = 0; i < maxChannels; ++i)
        channelIndex[i] = i;

    int next = 0;

    for (int i = 0; i < outputLayout.size() && next < maxChannels; ++i)
    {
        const auto type = outputLayout.getTypeOfChannel (i);

        if (type == juce::AudioChannelSet::LFE || type == juce::AudioChannelSet::LFE2)
            continue;

        engineLayout.addChannel (type);
        // With L, R, C, LFE, Ls, Rs, i = 3 is skipped, so channelIndex starts 0, 1, 2, 4, 5 and
        // next ends at 5.
        channelIndex[next++] = i;
    }

    numEngineChannels = next;
}

juce::dsp::AudioBlock<float> ProcessorChannelMapping::createEngineBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numBlockChannels = (int) block.getNumChannels();

    for (int k = 0; k < numEngineChannels; ++k)
    {
        if (channelIndex[k] >= numBlockChannels)
            return {};

        // The block's channel pointer already includes its start sample.
        channelPointers[k] = block.getChannelPointer ((size_t) channelIndex[k]);
    }

    // The block keeps a pointer to the member channelPointers, so the next call redirects an
    // earlier block too.
    return { channelPointers, (size_t) numEngineChannels, 0, block.getNumSamples() };
}
