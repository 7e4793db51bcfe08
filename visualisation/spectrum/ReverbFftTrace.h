#pragma once

#include "visualisation/spectrum/FftDisplay.h"

// A spectrum drawn as a filled curve, thinning the upper bins to pairs and then groups of four.
class ReverbFftTrace : public FftDisplay::Trace
{
public:
    ReverbFftTrace (int firstChannelToUse, int numChannels, juce::Colour colourToUse);

    void draw (juce::Graphics& g, juce::Point<int> size, const FftDisplayDataSource::SpectrumData& data,
               const FftDisplay::ScalingFunctions& scaling) override;

    // The outline the trace draws, for a component of size w x h.
    static juce::Path createPath (float w, float h, const FftDisplayDataSource::SpectrumData& data, const FftDisplay::ScalingFunctions& scaling);

    juce::Colour colour;
};
