#pragma once

#include "editor/widgets/AttachedCrossfadingLabel.h"
#include "foundation/gui/attachments/AttachedSlider.h"

// A knob or slider bound to one parameter, with its caption field below it.
class SliderWithAttachedLabel : public juce::Component
{
public:
    SliderWithAttachedLabel (ppf::Bundle& bundle, const juce::String& parameterID, const juce::String& caption,
                             juce::Value& labelMode);
    ~SliderWithAttachedLabel() override;

    // No text box of its own, the caption below at 55 x 24, the value typed on a single click.
    void setupAsKnob();
    void setLabelSize (int width, int height);

    int getLabelWidth() const noexcept { return labelWidth; }
    int getLabelHeight() const noexcept { return labelHeight; }

    void resized() override;
    // A text colour set here is the colour of both labels.
    void colourChanged() override;

    ppf::AttachedSlider<juce::Slider> slider;

private:
    int labelPosition = 4;
    int labelWidth = 0, labelHeight = 0;
    juce::Value labelMode;

public:
    AttachedCrossfadingLabel label;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderWithAttachedLabel)
};
