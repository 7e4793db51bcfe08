#pragma once

#include "visualisation/meters/PeakMeterDataSourceListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One channel meter: listens to its source while it is visible and repaints on every change of
// the levels. A click on the lit clip mark clears the source's highest peak.
class PeakMeterComponent : public juce::Component,
                           private PeakMeterDataSourceListener,
                           public juce::SettableTooltipClient
{
public:
    PeakMeterComponent (PeakMeterDataSource* sourceToWatch, juce::Rectangle<float> clipAreaToUse, float clipThresholdToUse,
                        const juce::String& clipTooltipToUse);
    ~PeakMeterComponent() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;

    bool isClipLit() const noexcept { return lastLevels.maxLevel >= clipThreshold; }
    bool isRegistered() const noexcept { return registered; }
    const PeakMeterDataSource::Levels& getLastLevels() const noexcept { return lastLevels; }
    juce::Rectangle<float> getClipArea() const noexcept { return clipArea; }

    // Where a linear gain lies in a meter of the given height: 0 dBFS at 12, -65 dBFS and below
    // 20 px above the bottom, which holds the channel name.
    static float gainToY (float gain, float height) noexcept;

protected:
    virtual void drawMeter (juce::Graphics& g) = 0;

    juce::Rectangle<float> clipArea;

private:
    void levelsChanged (PeakMeterDataSource& source, const PeakMeterDataSource::Levels& levels) override;
    bool isOverLitClipMark (juce::Point<float> position) const;

    PeakMeterDataSource* source;
    bool registered = false;
    float clipThreshold;
    PeakMeterDataSource::Levels lastLevels;
    juce::String clipTooltip;
};
