/*
 * Stacks a grid, the moving traces and a layer of labels into one spectrum view. The layers share
 * the scaling object of the trace display, and gridX() and gridY() turn its fractions into pixels,
 * so that grid lines and labels agree. The two static layers are cached as images and repaint when
 * the scaling reports a change. Visibility is passed on to the trace display, which starts or
 * stops its listening.
 */
#include "visualisation/spectrum/ReverbFftDisplayComponent.h"

#include "foundation/gui/Palette.h"

#include <cmath>

namespace
{
const juce::Colour gridColour { Palette::grey };

void fadeEdges (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour bg, bool vertically)
{
    const auto w = bounds.getWidth(), h = bounds.getHeight();
    // The colour is opaque at both ends and clear between 10 and 90 percent, so a view 400 px wide
    // fades over 40 px on each side. Using the background colour with zero alpha keeps the fade
    // from shifting in hue.
    juce::ColourGradient gradient (bg, 0.0f, 0.0f, bg, vertically ? 0.0f : w, vertically ? h : 0.0f, false);
    gradient.addColour (0.1, bg.withAlpha ((juce::uint8) 0));
    gradient.addColour (0.9, bg.withAlpha ((juce::uint8) 0));
    g.setGradientFill (gradient);
    g.fillRect (bounds);
}
} // namespace

int ReverbFftDisplayComponent::gridX (const FftDisplay::ScalingFunctions& scaling, float frequency, int width)
{
    // On the 40 to 20000 Hz scale, 1000 Hz maps to about 0.518, which is x = 311 in a width of
    // 600.
    return juce::roundToInt ((float) width * scaling.mapX (frequency));
}

int ReverbFftDisplayComponent::gridY (const FftDisplay::ScalingFunctions& scaling, float levelDb, int height)
{
    // Y grows downwards, so the fraction is inverted. At a height of 212 on the -72 to -12 dB
    // scale, -12 dB lies at y = 12, -60 dB at 172 and -72 dB at 212.
    return juce::roundToInt ((1.0f - scaling.mapY (levelDb)) * (float) (height - 12) + 12.0f);
}

ReverbFftDisplayComponent::BackgroundComponent::BackgroundComponent (std::shared_ptr<FftDisplay::ScalingFunctions> scalingToUse)
    : scaling (std::move (scalingToUse))
{
    setBufferedToImage (true);
    scaling->addListener (this);
}

ReverbFftDisplayComponent::BackgroundComponent::~BackgroundComponent()
{
    // The scaling keeps a plain pointer to this layer, so the layer has to leave it. The shared
    // pointer ensures that the scaling still exists here.
    scaling->removeListener (this);
}

void ReverbFftDisplayComponent::BackgroundComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    if (h > 0)
    {
        for (const auto decade : { 100.0f, 1000.0f, 10000.0f })
        {
            g.setColour (gridColour);
            g.fillRect (gridX (*scaling, decade, w), 0, 1, h);

            // On a scale that starts at 40 Hz, the lines for 20 and 30 Hz are clamped to x = 0.
            g.setColour (gridColour.withAlpha ((juce::uint8) 0x80));
            // 0.2 to 0.9 of the decade, counted in tenths so no rounding adds a line at the decade.
            for (int tenth = 2; tenth < 10; ++tenth)
                g.fillRect (gridX (*scaling, 0.1f * (float) tenth * decade, w), 0, 1, h);
        }
    }

    if (w > 0)
    {
        // The loop runs up to 0 dB. On a scale that ends at -12 dB that line falls above the top
        // margin, at y = -28 for a height of 212.
        g.setColour (gridColour);
        for (auto level = -60.0f; level < 0.1f; level += 12.0f)
            g.fillRect (0, gridY (*scaling, level, h), w, 1);
    }
}

ReverbFftDisplayComponent::ForegroundComponent::ForegroundComponent (std::shared_ptr<FftDisplay::ScalingFunctions> scalingToUse)
    : scaling (std::move (scalingToUse))
{
    setBufferedToImage (true);
    scaling->addListener (this);
}

ReverbFftDisplayComponent::ForegroundComponent::~ForegroundComponent()
{
    scaling->removeListener (this);
}

void ReverbFftDisplayComponent::ForegroundComponent::lookAndFeelChanged()
{
    // The look and feel needs a label to choose a font. Each call starts from that font again, so
    // the factor of 0.8 does not build up over repeated calls.
    juce::Label label;
    labelFont = getLookAndFeel().getLabelFont (label);
    labelFont.setHeight (labelFont.getHeight() * 0.8f);
    repaint();
}

juce::String ReverbFftDisplayComponent::ForegroundComponent::frequencyText (float frequency)
{
    return frequency >= 10000.0f ? juce::String (juce::roundToInt (frequency / 1000.0f)) + " kHz"
                                 : juce::String (juce::roundToInt (frequency)) + " Hz";
}

void ReverbFftDisplayComponent::ForegroundComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto bg = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);

    // The fades cover the grid and traces beneath this layer, and come before the text so that the
    // labels stay at full strength.
    fadeEdges (g, getLocalBounds().toFloat(), bg, false);
    fadeEdges (g, getLocalBounds().toFloat(), bg, true);

    g.setFont (labelFont);
    g.setColour (bg.brighter (0.4f));

    // The bottom edge of each label's 15 px box touches its grid line.
    for (const auto level : { -12, -24, -36, -48, -60 })
        g.drawFittedText (juce::String (level) + " dB", w - 30, gridY (*scaling, (float) level, h) - 15, 30, 15,
                          juce::Justification::centred, 1, 0.0f);

    for (const auto f : { 100.0f, 1000.0f, 10000.0f })
    {
        const auto text = frequencyText (f);
        // Rounded up because the text is drawn with a minimum scale of 1, so it is not squeezed to
        // fit.
        const auto textWidth = juce::jmax (0, (int) std::ceil (labelFont.getStringWidthFloat (text)));
        g.drawFittedText (text, gridX (*scaling, f, w) + 3, gridY (*scaling, -60.0f, h), textWidth, 15,
                          juce::Justification::centredLeft, 1, 1.0f);
    }

    // In a small view the legends share the width without overlapping: at 50 px, the left one gets
    // 30 and the right one 20.
    const auto strip = juce::jmin (15, h);
    const auto left = juce::jmin (w, 30);
    const auto right = juce::jmin (w - left, 30);

    g.setColour (spectrumInputColour.withAlpha (1.0f));
    g.drawFittedText (TRANS ("Input"), 0, h - strip, left, strip, juce::Justification::centredLeft, 1, 0.0f);
    g.setColour (spectrumOutputColour.withAlpha (1.0f));
    g.drawFittedText (TRANS ("Output"), w - right, h - strip, right, strip, juce::Justification::centredRight, 1, 0.0f);
}

ReverbFftDisplayComponent::ReverbFftDisplayComponent (FftDisplayDataSource& source)
    : traces (source), background (traces.getScaling()), foreground (traces.getScaling())
{
    // The order of adding is the stacking order, from back to front. The traces start hidden, so
    // they do not listen to the source until visibilityChanged() shows them.
    addAndMakeVisible (background);
    addChildComponent (traces);
    addAndMakeVisible (foreground);
}

void ReverbFftDisplayComponent::resized()
{
    background.setBounds (getLocalBounds());
    traces.setBounds (getLocalBounds());
    foreground.setBounds (getLocalBounds());
}

void ReverbFftDisplayComponent::visibilityChanged()
{
    traces.setVisible (isVisible());
}
