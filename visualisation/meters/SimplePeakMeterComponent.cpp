/*
 * Draws the clip mark, the background and track, the level bar and the held-peak bar, in that
 * order, so that the bars lie over the track. The bars get their heights from gainToY, whose 12 px
 * top and 20 px bottom margins the track repeats.
 */
#include "visualisation/meters/SimplePeakMeterComponent.h"

#include "foundation/gui/Palette.h"

namespace
{
const juce::Colour clipColour { Palette::meterClip };
const juce::Colour meterBackgroundColour { Palette::background };
const juce::Colour trackColour { Palette::meterTrack };
} // namespace

void SimplePeakMeterComponent::resized()
{
    clipArea = { 0.0f, 0.0f, (float) getWidth(), (float) juce::jmin (getHeight(), 6) };
}

void SimplePeakMeterComponent::drawMeter (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = (float) getHeight();
    const auto bottom = h - 20.0f;
    const auto tx = (float) (w - 6) / 2.0f;
    const auto& levels = getLastLevels();

    if (isClipLit())
    {
        g.setColour (clipColour);
        g.fillRect ((w - 6) / 2, 0, 6, 6);
    }

    g.setColour (meterBackgroundColour);
    // The limits make the rectangle empty instead of negative when the component is too low to
    // leave room between the margins.
    g.fillRect (juce::Rectangle<float> (1.0f, juce::jmin (bottom + 1.0f, 11.0f), (float) w - 2.0f, juce::jmax (bottom + 1.0f - 11.0f, 0.0f)));

    g.setColour (trackColour);
    g.fillRect (juce::Rectangle<float> (tx, juce::jmin (bottom, 12.0f), 6.0f, juce::jmax (bottom - 12.0f, 0.0f)));

    g.setColour (meterColour);
    const auto ly = gainToY (levels.level, h);
    g.fillRect (juce::Rectangle<float> (tx, juce::jmin (bottom, ly), 6.0f, juce::jmax (bottom - ly, 0.0f)));

    const auto hy = gainToY (levels.hold, h);
    // The 2 px are cut off at the bottom, so a held peak of 0 draws nothing.
    const auto e = juce::jmin (hy + 2.0f, bottom);
    g.fillRect (juce::Rectangle<float> (tx, juce::jmin (e, hy), 6.0f, juce::jmax (e - hy, 0.0f)));
}
