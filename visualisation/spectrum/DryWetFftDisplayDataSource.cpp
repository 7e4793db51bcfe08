/*
 * Averages the bridge's channels by direction into two traces, input and output, summing first and
 * dividing afterwards by the number of channels found.
 */
#include "visualisation/spectrum/DryWetFftDisplayDataSource.h"

void DryWetFftDisplayDataSource::mixChannelsIntoTraces (const juce::dsp::AudioBlock<const float>& input,
                                                        const juce::dsp::AudioBlock<float>& traces)
{
    traces.clear();

    if (traces.getNumChannels() < 2)
        return;

    const auto length = (int) juce::jmin (traces.getNumSamples(), input.getNumSamples());
    const auto& infos = getChannelInfos();
    int counts[2] = { 0, 0 };

    // A channel beyond the end of the info list has no known direction and is left out.
    for (size_t c = 0; c < input.getNumChannels() && c < infos.size(); ++c)
    {
        const auto direction = infos[c].direction;

        if (direction != AudioBridgeChannelInfo::input && direction != AudioBridgeChannelInfo::output)
            continue;

        // The direction value doubles as the trace index, so the two accepted directions have to
        // be 0 and 1.
        juce::FloatVectorOperations::add (traces.getChannelPointer ((size_t) direction), input.getChannelPointer (c), length);
        ++counts[direction];
    }

    // A side without channels stays silent.
    for (size_t t = 0; t < 2; ++t)
        if (counts[t] > 0)
            juce::FloatVectorOperations::multiply (traces.getChannelPointer (t), 1.0f / (float) counts[t], length);
}
