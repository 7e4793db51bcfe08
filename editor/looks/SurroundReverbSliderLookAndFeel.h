#pragma once

#include "foundation/gui/SurroundReverbLookAndFeel.h"

// Linear sliders as a thin rounded track with a coloured span from a fixed origin to the thumb.
class SurroundReverbSliderLookAndFeel : public SurroundReverbLookAndFeel
{
public:
    explicit SurroundReverbSliderLookAndFeel (juce::Colour accent);
    ~SurroundReverbSliderLookAndFeel() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                           juce::Slider&) override;

    // Start of the coloured span, as a proportion of the track from its left or top end.
    float trackOrigin = 0.5f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SurroundReverbSliderLookAndFeel)
};
