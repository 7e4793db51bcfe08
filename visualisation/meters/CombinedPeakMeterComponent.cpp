/*
 * Lays out a row of meters beside a dB scale and draws that scale across them. The base class
 * builds the meters through createMeter and hands them to layoutMeters, which stores the area they
 * fill; paint then places its lines and figures by that area. The scale shares gainToY and the
 * full height with the meters, so a line and a bar at the same level meet.
 */
#include "visualisation/meters/CombinedPeakMeterComponent.h"

#include "foundation/gui/Palette.h"
#include "visualisation/meters/SimplePeakMeterWithName.h"

#include <cmath>

CombinedPeakMeterComponent::CombinedPeakMeterComponent (std::shared_ptr<ChannelConfig> config, bool isInputSide)
    : MultiPeakMeterComponent (std::move (config)), isInput (isInputSide)
{
}

int CombinedPeakMeterComponent::getPreferredWidth() const
{
    const auto n = getNumConfiguredSources();
    return n > 0 ? 16 * n + 30 : 0;
}

void CombinedPeakMeterComponent::lookAndFeelChanged()
{
    juce::Label label;
    font = getLookAndFeel().getLabelFont (label);
    font.setHeight (font.getHeight() * 0.8f);
    repaint();
}

std::unique_ptr<juce::Component> CombinedPeakMeterComponent::createMeter (PeakMeterDataSource* source, const juce::String& channelName)
{
    return std::make_unique<SimplePeakMeterWithName> (source, channelName);
}

std::unique_ptr<juce::Component> CombinedPeakMeterComponent::createNameLabel (const juce::String&)
{
    return {};
}

void CombinedPeakMeterComponent::layoutMeters (std::vector<std::unique_ptr<juce::Component>>& meterList,
                                               std::vector<std::unique_ptr<juce::Component>>&)
{
    const auto n = (int) meterList.size();

    // Without meters there is nothing to divide the width by: an empty area beside the scale.
    const auto slot = n > 0 ? juce::jmax (16, juce::roundToInt (std::floor ((float) (getWidth() - 30) / (float) n))) : 0;
    // A slot is at least 16 wide, so the row can outgrow its space: 2 meters in a width of 100 get
    // 35 each, in a width of 50 still 16 each.
    const auto total = slot * n;

    metersArea = isInput ? juce::Rectangle<int> (getWidth() - total - 30, 0, total, getHeight())
                         : juce::Rectangle<int> (30, 0, total, getHeight());

    auto x = metersArea.getX();
    auto remaining = total;

    for (auto& meter : meterList)
    {
        if (meter == nullptr)
            continue;

        const auto width = juce::jmin (remaining, slot);
        meter->setBounds (x, 0, width, getHeight());
        x += width;
        remaining -= width;
        addAndMakeVisible (*meter);
        // Called by hand once the meter is a child and can find this row's look and feel, because
        // it takes its font from there and sizes itself by it.
        meter->lookAndFeelChanged();
    }
}

void CombinedPeakMeterComponent::paint (juce::Graphics& g)
{
    g.setFont (font);
    g.setColour (juce::Colour (Palette::grey));

    const auto area = metersArea.toFloat();
    const auto f = font.getHeight();

    for (const auto d : { -60, -48, -36, -24, -12, 0 })
    {
        // -12 dB is a gain of 0.251 and lies at y = 43 in a height of 200.
        const auto ty = PeakMeterComponent::gainToY (std::pow (10.0f, (float) d / 20.0f), area.getHeight());
        const auto textX = isInput ? area.getRight() : area.getX() - 30.0f;
        g.drawText (juce::String (d), juce::Rectangle<float> (textX, ty - f, 30.0f, 2.0f * f), juce::Justification::centred, false);
        g.drawLine (area.getX(), ty, area.getRight(), ty, 1.0f);
    }
}
