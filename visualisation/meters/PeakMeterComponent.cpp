/*
 * Follows one source's levels and handles the clip mark, leaving the drawing to drawMeter in a
 * subclass. Becoming visible registers the component with the source, whose callbacks store a copy
 * of the levels and ask for a repaint; hiding or destroying it unregisters it. The source is held
 * by raw pointer and must outlive a registered component.
 */
#include "visualisation/meters/PeakMeterComponent.h"

#include <cmath>

PeakMeterComponent::PeakMeterComponent (PeakMeterDataSource* sourceToWatch, juce::Rectangle<float> clipAreaToUse,
                                        float clipThresholdToUse, const juce::String& clipTooltipToUse)
    : clipArea (clipAreaToUse), source (sourceToWatch), clipThreshold (clipThresholdToUse), clipTooltip (clipTooltipToUse)
{
}

PeakMeterComponent::~PeakMeterComponent()
{
    if (registered && source != nullptr)
        source->removeListener (this);
}

float PeakMeterComponent::gainToY (float gain, float height) noexcept
{
    const auto bottom = height - 20.0f;
    // A gain of 0 is caught before the logarithm. In a height of 200 the bottom is 180, and a gain
    // of 0.5 (-6 dB) gives k = 0.907 and y = 27.6.
    const auto k = gain <= 0.0f ? 0.0f : juce::jlimit (0.0f, 1.0f, (20.0f * std::log10 (gain) + 65.0f) / 65.0f);
    return bottom + (12.0f - bottom) * k;
}

bool PeakMeterComponent::isOverLitClipMark (juce::Point<float> position) const
{
    return clipArea.contains (position) && isClipLit();
}

void PeakMeterComponent::mouseMove (const juce::MouseEvent& event)
{
    setMouseCursor (isOverLitClipMark (event.position) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void PeakMeterComponent::mouseDown (const juce::MouseEvent& event)
{
    if (! isOverLitClipMark (event.position))
        return;

    // For a registered meter this comes straight back through levelsChanged with a highest peak of
    // 0.
    if (source != nullptr)
        source->resetMaxLevel();

    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void PeakMeterComponent::visibilityChanged()
{
    if (source == nullptr)
        return;

    if (isVisible() && ! registered)
    {
        registered = true;
        source->addListener (this);
    }
    else if (! isVisible() && registered)
    {
        registered = false;
        source->removeListener (this);
    }
}

void PeakMeterComponent::paint (juce::Graphics& g)
{
    drawMeter (g);
}

void PeakMeterComponent::levelsChanged (PeakMeterDataSource&, const PeakMeterDataSource::Levels& levels)
{
    lastLevels = levels;
    // isClipLit reads lastLevels, so the copy above has to come first.
    setTooltip (isClipLit() ? clipTooltip : juce::String());
    repaint();
}
