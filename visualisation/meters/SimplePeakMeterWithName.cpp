/*
 * Wraps a meter and writes the component's name, turned to read upward, in the strip at its foot.
 * lookAndFeelChanged fetches the font and then lays out again, because the width given to the
 * meter depends on the font height.
 */
#include "visualisation/meters/SimplePeakMeterWithName.h"

#include "foundation/gui/Palette.h"

#include <cmath>

SimplePeakMeterWithName::SimplePeakMeterWithName (PeakMeterDataSource* source, const juce::String& channelName)
    : juce::Component (channelName), meter (source, {}, 1.0f, {})
{
    addAndMakeVisible (meter);
}

void SimplePeakMeterWithName::lookAndFeelChanged()
{
    juce::Label label;
    font = getLookAndFeel().getLabelFont (label);
    font.setHeight (font.getHeight() * 0.8f);
    resized();
}

void SimplePeakMeterWithName::resized()
{
    const auto allowance = showName && getName().isNotEmpty() ? (int) std::ceil (1.25f * font.getHeight()) + nameGap : 0;
    // The meter may be wider than this component and then sticks out evenly: an allowance of 20 in
    // a width of 16 gives x = -2.
    const auto m = juce::jmax (allowance, getWidth());
    meter.setBounds ((getWidth() - m) / 2, 0, m, getHeight());
}

void SimplePeakMeterWithName::paint (juce::Graphics& g)
{
    if (! showName || getName().isEmpty())
        return;

    g.setFont (font);
    g.setColour (juce::Colour (Palette::grey));

    const auto n = juce::jmin (getHeight(), 20);
    // The origin moves to the middle of the bottom strip, y = 190 in a height of 200. Text then
    // runs upward, so its right-aligned end is the one next to the meter.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi)
                        .translated ((float) (getWidth() / 2), (float) (getHeight() - n + n / 2)));
    g.drawFittedText (getName(), -(n - 8) / 2, -getWidth() / 2, n - 8, getWidth(), juce::Justification::centredRight, 1, 0.0f);
}
