#pragma once

#include "visualisation/spectrum/FftDisplayDataSource.h"

// Two traces: the mean of the bridge's input channels and the mean of its output channels.
class DryWetFftDisplayDataSource : public FftDisplayDataSource
{
public:
    using FftDisplayDataSource::FftDisplayDataSource;

    int getNumTraces (int) const override { return 2; }
    void mixChannelsIntoTraces (const juce::dsp::AudioBlock<const float>& input, const juce::dsp::AudioBlock<float>& traces) override;
};
