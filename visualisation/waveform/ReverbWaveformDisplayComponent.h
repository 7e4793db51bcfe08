#pragma once

#include "visualisation/waveform/WaveformDisplayComponent.h"

// The analyzer's waveform view: full-scale lines behind the input and output envelopes of the
// last three seconds, legends and the range label in front.
class ReverbWaveformDisplayComponent : public juce::Component
{
public:
    static constexpr float floorDb = -65.0f;
    static constexpr float topDb = 6.0f;

    class BackgroundComponent : public juce::Component
    {
    public:
        BackgroundComponent();
        void lookAndFeelChanged() override;
        void parentHierarchyChanged() override { lookAndFeelChanged(); }
        void paint (juce::Graphics& g) override;

    private:
        juce::Colour backgroundColour;
    };

    class ForegroundComponent : public juce::Component
    {
    public:
        ForegroundComponent();
        void lookAndFeelChanged() override;
        void parentHierarchyChanged() override { lookAndFeelChanged(); }
        void paint (juce::Graphics& g) override;

        juce::String getRangeText() const;

    private:
        juce::Colour backgroundColour;
        juce::Font labelFont;
    };

    ReverbWaveformDisplayComponent (SegmentedWaveformDataSource& source, AudioBridge<float>& bridge);

    void resized() override;

    // A component hears only of its own visibility: the inner display, which listens to the
    // source while visible, follows the view's.
    void visibilityChanged() override;

    WaveformDisplayComponent& getWaveform() noexcept { return waveform; }
    ForegroundComponent& getForeground() noexcept { return foreground; }

    // Height of a sample value on the full-scale grid.
    static float gridY (float value, float height) noexcept;

private:
    BackgroundComponent background;
    WaveformDisplayComponent waveform;
    ForegroundComponent foreground;
};
