/*
 * Places a parameter's slider above a label that has a name part and a value part. Sizes flow from
 * setLabelSize() to both parts and then to resized(), which splits the area between slider and
 * label. That layout can call setLabelSize() again to narrow the label, so the two methods are
 * mutually recursive but settle after one extra pass.
 */
#include "editor/widgets/SliderWithAttachedLabel.h"

#include "foundation/gui/Metrics.h"

#include <algorithm>

namespace
{
juce::Label* makeLabel (bool editable)
{
    auto* label = new juce::Label();
    label->setSize (100, 24);
    label->setJustificationType (juce::Justification::centred);
    // Edits on a single click, not a double click; losing the focus keeps the typed text.
    if (editable)
        label->setEditable (true, false, false);
    return label;
}

bool isRotary (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag
           || style == juce::Slider::RotaryVerticalDrag || style == juce::Slider::RotaryHorizontalVerticalDrag;
}
} // namespace

SliderWithAttachedLabel::SliderWithAttachedLabel (ppf::Bundle& bundle, const juce::String& parameterID,
                                                  const juce::String& caption, juce::Value& modeValue)
    : slider (bundle, parameterID, caption),
      labelMode (modeValue),
      label (bundle.getParameter (parameterID), makeLabel (false), makeLabel (true), labelMode)
{
    addAndMakeVisible (slider);
    addAndMakeVisible (label);
    label.getNameLabel()->setText (caption, juce::dontSendNotification);
    label.addHoverSource (slider);
}

SliderWithAttachedLabel::~SliderWithAttachedLabel() = default;

void SliderWithAttachedLabel::setupAsKnob()
{
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    labelPosition = 4;
    label.getValueLabel()->setEditable (true, false, false);
    for (auto* l : { label.getNameLabel(), label.getValueLabel() })
        l->setBorderSize (juce::BorderSize<int> (0));
    setLabelSize (Metrics::knobCaptionWidth, Metrics::knobCaptionHeight);
}

void SliderWithAttachedLabel::setLabelSize (int width, int height)
{
    labelWidth = width;
    labelHeight = height;
    // A fade in progress would put the old size back when it is cancelled.
    label.cancelAnimations();
    for (auto* l : { label.getNameLabel(), label.getValueLabel() })
        l->setSize (width, height);
    // Called directly, because setBounds() triggers no layout when the label's own size is
    // unchanged.
    label.resized();
    // May come back here with the component's width if the label is too wide. Slider and label
    // then fit exactly, which ends the recursion.
    resized();
}

void SliderWithAttachedLabel::resized()
{
    const auto w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0)
        return;

    // Both are 0 until setLabelSize() is called, which leaves the whole height to the slider.
    const auto lw = labelWidth, lh = labelHeight;
    const auto strip = std::min (h, lh);

    if (isRotary (slider.getSliderStyle()))
    {
        // The knob is square and forms a centred block with the label. For 80 x 100 and a 60 x 24
        // label, side is min (80, 76) = 76 and the block is 76 x 100 at (2, 0); the slider takes
        // its top 76 pixels and the label sits at (10, 76).
        const auto side = std::min (w, h - strip);
        const auto blockW = std::max (lw, side), blockH = lh + side;
        const auto bx = w / 2 - blockW / 2, by = h / 2 - blockH / 2;
        slider.setBounds (bx, by, blockW, side);
        label.setBounds (bx + (blockW - lw) / 2, by + side + (std::min (blockH, lh) - lh) / 2, lw, lh);
    }
    else
    {
        // The slider takes what the label leaves. At height 20 with a label of 24 nothing is left,
        // and the label starts at y = -2, overlapping equally above and below.
        slider.setBounds (0, 0, w, h - strip);
        label.setBounds ((w - lw) / 2, h - strip + (strip - lh) / 2, lw, lh);
    }

    // Narrower than its caption: the caption takes the component's width from now on.
    if (w < std::max (slider.getWidth(), label.getWidth()))
        setLabelSize (w, lh);
}

void SliderWithAttachedLabel::colourChanged()
{
    // Without a colour set on this component itself, the labels keep the ones they have.
    if (isColourSpecified (juce::Label::textColourId))
        for (auto* l : { label.getNameLabel(), label.getValueLabel() })
            l->setColour (juce::Label::textColourId, findColour (juce::Label::textColourId));
}
