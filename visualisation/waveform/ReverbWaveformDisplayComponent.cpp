/*
 * Stacks three children of equal bounds and ties the middle one, which draws the moving envelopes,
 * to the view's own visibility. The outer two are cached as images and re-rendered when the look
 * and feel or the parent changes, so a new frame of the waveform doesn't run their paint code. The
 * grid and the traces are given the same floor and top levels, and both label layers use the same
 * strip along the bottom edge.
 */
#include "visualisation/waveform/ReverbWaveformDisplayComponent.h"

#include "foundation/ValueTextFormatting.h"
#include "foundation/gui/Palette.h"
#include "visualisation/spectrum/FftTraces.h"

#include <cmath>

namespace
{
// The raw pointers pass to the WaveformDisplayComponent built from this array, which owns and
// deletes them. The input trace comes first and is therefore painted beneath the output trace.
juce::Array<WaveformDisplayComponent::Trace*> makeTraces (AudioBridge<float>& bridge)
{
    using View = ReverbWaveformDisplayComponent;
    return { new FftDryTrace (bridge, waveformInputColour, waveformInputFillColour, 1.5f,
                              View::floorDb, View::topDb),
             new FftWetTrace (bridge, waveformOutputColour, waveformOutputFillColour, 1.5f,
                              View::floorDb, View::topDb) };
}

juce::Colour windowBackground (juce::Component& c)
{
    return c.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
}
} // namespace

// Uses the same mapping as ScalableLogAudioTrace::valueToY, so a change to one needs the same
// change in the other. With a height of 100, a value of 1 is 0 dB, or 65/71 of the way from the
// centre to the edge, giving y of about 4.2; -1 gives about 95.8. Levels under the floor fall on
// the centre line, while levels above topDb land outside the height.
float ReverbWaveformDisplayComponent::gridY (float value, float height) noexcept
{
    const auto centre = height * 0.5f;

    if (std::abs (value) < 1.0e-9f)
        return centre;

    const auto sign = value > 0.0f ? 1.0f : -1.0f;
    return centre - sign * juce::jmax (0.0f, (20.0f * std::log10 (std::abs (value)) - floorDb) / (topDb - floorDb)) * centre;
}

ReverbWaveformDisplayComponent::BackgroundComponent::BackgroundComponent()
{
    setBufferedToImage (true);
    lookAndFeelChanged();
}

// The first call comes from the constructor, before there is a parent to inherit a look and feel
// from; parentHierarchyChanged repeats it once there is one. The repaint is needed to renew the
// cached image.
void ReverbWaveformDisplayComponent::BackgroundComponent::lookAndFeelChanged()
{
    backgroundColour = windowBackground (*this);
    repaint();
}

void ReverbWaveformDisplayComponent::BackgroundComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    g.setColour (backgroundColour.brighter (0.4f));
    for (const auto v : { 1.0f, -1.0f })
    {
        const auto y = gridY (v, (float) h);
        g.drawLine (0.0f, y, (float) w, y, 1.0f);
    }

    // Boxes that keep the lines away from the labels.
    const auto strip = juce::jmin (h, 15);
    // The left box takes its width first and the right one gets what remains: a width of 60 gives
    // 40 and 20. In a view 100 high the strip spans 85 to 100, so the lower grid line crosses it.
    const auto left = juce::jmin (w, 40);
    const auto right = juce::jmin (w - left, 40);
    g.setColour (backgroundColour);
    g.fillRect (0, h - strip, left, strip);
    g.fillRect (w - right, h - strip, right, strip);
    g.fillRect ((w - 100) / 2, h - strip + (strip - 15) / 2, 100, 15);
}

ReverbWaveformDisplayComponent::ForegroundComponent::ForegroundComponent()
{
    setBufferedToImage (true);
    lookAndFeelChanged();
}

void ReverbWaveformDisplayComponent::ForegroundComponent::lookAndFeelChanged()
{
    backgroundColour = windowBackground (*this);
    // A throwaway label, needed only because the look and feel hands out its label font per label.
    juce::Label label;
    labelFont = getLookAndFeel().getLabelFont (label);
    labelFont.setHeight (labelFont.getHeight() * 0.8f);
    repaint();
}

juce::String ReverbWaveformDisplayComponent::ForegroundComponent::getRangeText() const
{
    return gainToText (floorDb) + " " + TRANS ("to") + " " + gainToText (topDb);
}

void ReverbWaveformDisplayComponent::ForegroundComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    // Opaque at both edges and clear from 10% to 90% of the width, so the envelopes beneath fade
    // into the background at the sides. The legends are drawn afterwards and stay unfaded.
    juce::ColourGradient fade (backgroundColour, 0.0f, 0.0f, backgroundColour, (float) w, 0.0f, false);
    fade.addColour (0.1, backgroundColour.withAlpha ((juce::uint8) 0));
    fade.addColour (0.9, backgroundColour.withAlpha ((juce::uint8) 0));
    g.setGradientFill (fade);
    g.fillRect (getLocalBounds());

    const auto strip = juce::jmin (15, h);
    const auto top = h - strip;
    const auto left = juce::jmin (w, 40);
    const auto right = juce::jmin (w - left, 40);

    g.setFont (labelFont);
    g.setColour (waveformInputColour.withAlpha (1.0f));
    g.drawFittedText (TRANS ("Input"), 0, top, left, strip, juce::Justification::centredLeft, 1, 0.0f);
    g.setColour (waveformOutputColour.withAlpha (1.0f));
    g.drawFittedText (TRANS ("Output"), w - right, top, right, strip, juce::Justification::centredRight, 1, 0.0f);

    const auto text = getRangeText();
    // Rounded up so that the text fits its box at full width; the final 1.0f below rules out
    // squeezing it.
    const auto textWidth = (int) std::ceil (labelFont.getStringWidthFloat (text));
    const auto middleX = left, middleWidth = w - left - right;
    g.setColour (backgroundColour.brighter (0.4f));
    g.drawFittedText (text, middleX + (middleWidth - textWidth) / 2, top + (strip - 15) / 2, textWidth, 15, juce::Justification::centred, 1,
                      1.0f);
}

ReverbWaveformDisplayComponent::ReverbWaveformDisplayComponent (SegmentedWaveformDataSource& source, AudioBridge<float>& bridge)
    : waveform (&source, makeTraces (bridge))
{
    // The order of adding is the stacking order. The waveform starts hidden, so it doesn't listen
    // to the source until visibilityChanged shows it. The source must outlive this view, because
    // the waveform's destructor still calls it.
    addAndMakeVisible (background);
    addChildComponent (waveform);
    addAndMakeVisible (foreground);
}

void ReverbWaveformDisplayComponent::resized()
{
    background.setBounds (getLocalBounds());
    waveform.setBounds (getLocalBounds());
    foreground.setBounds (getLocalBounds());
}

void ReverbWaveformDisplayComponent::visibilityChanged()
{
    waveform.setVisible (isVisible());
}
