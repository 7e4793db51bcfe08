#pragma once

#include "visualisation/meters/MultiPeakMeterComponent.h"

// The input or output meter row with its dB scale: on the right of the input meters, on the
// left of the output meters. Each meter draws its own channel name.
class CombinedPeakMeterComponent : public MultiPeakMeterComponent
{
public:
    CombinedPeakMeterComponent (std::shared_ptr<ChannelConfig> config, bool isInputSide);

    // 16 px per meter and 30 for the scale; 0 without meters.
    int getPreferredWidth() const;

    juce::Rectangle<int> getMetersArea() const noexcept { return metersArea; }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;

protected:
    void layoutMeters (std::vector<std::unique_ptr<juce::Component>>& meterList,
                       std::vector<std::unique_ptr<juce::Component>>& labelList) override;
    std::unique_ptr<juce::Component> createMeter (PeakMeterDataSource* source, const juce::String& channelName) override;
    std::unique_ptr<juce::Component> createNameLabel (const juce::String& channelName) override;

private:
    juce::Font font;
    bool isInput;
    juce::Rectangle<int> metersArea;
};
