/*
 * Turns channel 0 of the spectrum data into a closed outline, then strokes it and fills it with a
 * gradient that fades out towards the bottom. createPath holds the geometry and touches no member,
 * while draw only supplies the size and the colours. The sides and base of the outline lie one
 * pixel outside the view, so the 1.5 pixel stroke shows along the curve alone.
 */
#include "visualisation/spectrum/ReverbFftTrace.h"

#include <cmath>

ReverbFftTrace::ReverbFftTrace (int firstChannelToUse, int numChannels, juce::Colour colourToUse) : colour (colourToUse)
{
    setChannels (firstChannelToUse, numChannels);
    setBallistics (0.2f, 0.2f);
}

juce::Path ReverbFftTrace::createPath (float w, float h, const FftDisplayDataSource::SpectrumData& data,
                                       const FftDisplay::ScalingFunctions& scaling)
{
    const auto numBins = data.frequencies != nullptr ? (int) data.frequencies->size() : 0;
    const auto hasChannel = data.magnitudes.getNumChannels() > 0;
    const auto numMagnitudes = (int) data.magnitudes.getNumSamples();

    const auto X = [&] (int i) { return w * scaling.mapX ((*data.frequencies)[(size_t) i]); };
    const auto Y = [&] (int i) {
        // Bins beyond the magnitudes, or data without a channel, read as silence.
        const auto m = hasChannel && i < numMagnitudes ? data.magnitudes.getSample (0, i) : 0.0f;
        const auto y = scaling.mapY (m > 0.0f ? 20.0f * std::log10 (m) : -std::numeric_limits<float>::infinity());
        // Levels at or below the floor of the scale land 3 pixels under the view, which hides
        // their stroke.
        return y > 0.0f ? (1.0f - y) * h : h + 3.0f;
    };

    juce::Path path;
    path.startNewSubPath (-1.0f, h + 1.0f);

    if (numBins < 1)
    {
        path.lineTo (w + 1.0f, h + 1.0f);
        path.closeSubPath();
        return path;
    }

    path.lineTo (-1.0f, Y (0));

    // With 16 bins, 0 to 7 get their own points, 8 to 11 form two pairs and 12 to 15 one group of
    // four.
    int i = 0;
    for (; i < numBins / 2; ++i)
        path.lineTo (X (i), Y (i));

    for (; i < (3 * numBins) / 4 - 1; i += 2)
        path.lineTo ((X (i) + X (i + 1)) * 0.5f, (Y (i) + Y (i + 1)) * 0.5f);

    for (; i < numBins - 3; i += 4)
        path.lineTo ((X (i) + X (i + 1) + X (i + 2) + X (i + 3)) * 0.25f, (Y (i) + Y (i + 1) + Y (i + 2) + Y (i + 3)) * 0.25f);

    // Bins left over from the grouping, such as bin 17 of 18, get no averaged point; the last bin
    // sets the height at the right edge.
    path.lineTo (w + 1.0f, Y (numBins - 1));
    path.lineTo (w + 1.0f, h + 1.0f);
    path.closeSubPath();
    return path;
}

void ReverbFftTrace::draw (juce::Graphics& g, juce::Point<int> size, const FftDisplayDataSource::SpectrumData& data,
                           const FftDisplay::ScalingFunctions& scaling)
{
    const auto w = (float) size.x, h = (float) size.y;
    const auto path = createPath (w, h, data, scaling);

    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    g.setGradientFill (juce::ColourGradient::vertical (colour.withAlpha ((juce::uint8) 76), 0.0f, colour.withAlpha ((juce::uint8) 0), h));
    g.fillPath (path);
}
