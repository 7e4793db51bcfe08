#pragma once

#include "visualisation/spectrum/ReverbFftDisplayTraceComponent.h"

// The analyzer's spectrum view: a grid layer, the traces and a layer of labels and legends.
class ReverbFftDisplayComponent : public juce::Component
{
public:
    class BackgroundComponent : public juce::Component, public FftDisplay::ScalingFunctions::Listener
    {
    public:
        explicit BackgroundComponent (std::shared_ptr<FftDisplay::ScalingFunctions> scalingToUse);
        ~BackgroundComponent() override;

        void paint (juce::Graphics& g) override;
        void scalingChanged (FftDisplay::ScalingFunctions&) override { repaint(); }

    private:
        std::shared_ptr<FftDisplay::ScalingFunctions> scaling;
    };

    class ForegroundComponent : public juce::Component, public FftDisplay::ScalingFunctions::Listener
    {
    public:
        explicit ForegroundComponent (std::shared_ptr<FftDisplay::ScalingFunctions> scalingToUse);
        ~ForegroundComponent() override;

        void paint (juce::Graphics& g) override;
        void lookAndFeelChanged() override;
        void parentHierarchyChanged() override { lookAndFeelChanged(); }
        void scalingChanged (FftDisplay::ScalingFunctions&) override { repaint(); }

        // "100 Hz", "1000 Hz", "10 kHz": kHz only from 10 kHz on.
        static juce::String frequencyText (float frequency);

    private:
        std::shared_ptr<FftDisplay::ScalingFunctions> scaling;
        juce::Font labelFont;
    };

    explicit ReverbFftDisplayComponent (FftDisplayDataSource& source);

    void resized() override;

    // A component hears only of its own visibility: the inner display, which listens to the
    // source while visible, follows the view's.
    void visibilityChanged() override;

    ReverbFftDisplayTraceComponent& getTraceComponent() noexcept { return traces; }

    // Grid positions shared by the two layers: 12 px of top margin above the level axis.
    static int gridX (const FftDisplay::ScalingFunctions& scaling, float frequency, int width);
    static int gridY (const FftDisplay::ScalingFunctions& scaling, float levelDb, int height);

private:
    ReverbFftDisplayTraceComponent traces;
    BackgroundComponent background;
    ForegroundComponent foreground;
};
