#pragma once

#include "foundation/gui/SurroundReverbLookAndFeel.h"

#include <map>
#include <utility>
#include <vector>

// Rotary knobs over a 270-degree sweep: <0> a shaded body with a pointer, <1> the same with a fine
// scale and a value arc around it; both draw end marks at the given positions.
template <int N>
class SurroundReverbKnobLookAndFeel : public SurroundReverbLookAndFeel
{
public:
    SurroundReverbKnobLookAndFeel (juce::Colour accentColour, int size, float arcStart, std::vector<float> tickValues);
    ~SurroundReverbKnobLookAndFeel() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The sweep of 270 degrees, half of it, and the quarter turn from JUCE's rotary angles (0 at
    // twelve o'clock) to screen angles (0 at three o'clock), both clockwise. Used as written, not
    // as multiples of pi, so that every knob draws as it always has.
    static constexpr float sweepRadians = 4.712378f;
    static constexpr float halfSweepRadians = 2.356189f;
    static constexpr float quarterTurnRadians = 1.5707964f;

    // Rotary angle (0 = twelve o'clock, clockwise) of slider position t.
    static float rotaryAngle (float t) noexcept { return t * sweepRadians - halfSweepRadians; }

    // Screen angle (0 = three o'clock, clockwise) of slider position t.
    static float screenAngle (float t) noexcept { return t * sweepRadians - halfSweepRadians - quarterTurnRadians; }

    const int knobDiameter;
    const float arcStart;
    const std::vector<float> tickValues;

    void drawKnobBody (juce::Graphics&, juce::Rectangle<int> square, juce::Slider&, float position);
    void drawScale (juce::Graphics&, juce::Rectangle<int> square, juce::Slider&);
    void drawValueArc (juce::Graphics&, juce::Rectangle<int> square, juce::Slider&, float from, float to);
    void drawTick (juce::Graphics&, juce::Rectangle<int> square, juce::Slider&, float position);

private:
    // The blurred body shadow depends only on the body size; blurring it is most of a knob's
    // drawing time, so each size is blurred once (message thread only).
    const juce::Image& getBodyShadow (int width, int height);
    std::map<std::pair<int, int>, juce::Image> bodyShadows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SurroundReverbKnobLookAndFeel)
};

extern template class SurroundReverbKnobLookAndFeel<0>;
extern template class SurroundReverbKnobLookAndFeel<1>;
