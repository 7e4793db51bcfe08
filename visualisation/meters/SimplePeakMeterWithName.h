#pragma once

#include "visualisation/meters/SimplePeakMeterComponent.h"

// A channel meter with its channel name written upward in the bottom 20 px.
class SimplePeakMeterWithName : public juce::Component
{
public:
    SimplePeakMeterWithName (PeakMeterDataSource* source, const juce::String& channelName);

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    SimplePeakMeterComponent& getMeter() noexcept { return meter; }
    const juce::Font& getFont() const noexcept { return font; }

private:
    SimplePeakMeterComponent meter;
    bool showName = true;
    int nameGap = 5;
    juce::Font font;
};
