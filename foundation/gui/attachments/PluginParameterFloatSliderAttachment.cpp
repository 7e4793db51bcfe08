#include "foundation/gui/attachments/PluginParameterFloatSliderAttachment.h"

#include "foundation/gui/attachments/DescriptionTooltip.h"

#include <cmath>

namespace ppf
{
PluginParameterFloatSliderAttachment::PluginParameterFloatSliderAttachment (ParameterFloat& p, juce::Slider& s)
    : slider (s), parameter (p)
{
    const auto& definition = parameter.getDefinition();
    slider.setTooltip (descriptionTooltip (definition.description));

    // NaN and infinity pass the range's snapping unchanged: an unreadable entry keeps the value.
    slider.valueFromTextFunction = [textToValue = definition.textToValue, &s] (const juce::String& text) {
        const auto value = textToValue (text);
        return std::isfinite (value) ? (double) value : s.getValue();
    };
    slider.textFromValueFunction = [valueToText = definition.valueToText] (double v) { return valueToText ((float) v, 0); };
    slider.setDoubleClickReturnValue (true, (double) definition.getDefaultValue(), juce::ModifierKeys::altModifier);

    const auto range = definition.getNormalisableRange();

    auto mapped = [range] (auto operation) {
        return [r = range, operation] (double start, double end, double v) mutable {
            r.start = (float) start;
            r.end = (float) end;
            return (double) operation (r, (float) v);
        };
    };

    slider.setNormalisableRange ({ (double) range.start,
                                   (double) range.end,
                                   mapped ([] (const juce::NormalisableRange<float>& r, float v) { return r.convertFrom0to1 (v); }),
                                   mapped ([] (const juce::NormalisableRange<float>& r, float v) { return r.convertTo0to1 (v); }),
                                   mapped ([] (const juce::NormalisableRange<float>& r, float v) { return r.snapToLegalValue (v); }) });

    parameter.addAsyncListener (this, false);
    slider.addListener (this);
}

PluginParameterFloatSliderAttachment::~PluginParameterFloatSliderAttachment()
{
    // A slider destroyed mid-drag never sends its drag end; the host must still see one.
    for (; openDrags > 0; --openDrags)
        parameter.endChangeGesture();

    parameter.removeAsyncListener (this);
    slider.removeListener (this);
}

void PluginParameterFloatSliderAttachment::parameterChanged (juce::StringRef, float newValue)
{
    const juce::ScopedLock sl (callbackLock);
    const juce::ScopedValueSetter<bool> svs (updating, true);
    slider.setValue ((double) newValue, juce::sendNotificationSync);
}

void PluginParameterFloatSliderAttachment::sliderValueChanged (juce::Slider*)
{
    const juce::ScopedLock sl (callbackLock);

    if (updating)
        return;

    const auto value = (float) slider.getValue();

    if (std::isfinite (value) && value != parameter.getValue())
        parameter.setValue (value);
}

void PluginParameterFloatSliderAttachment::sliderDragStarted (juce::Slider*)
{
    ++openDrags;
    parameter.beginChangeGesture();
}

void PluginParameterFloatSliderAttachment::sliderDragEnded (juce::Slider*)
{
    if (openDrags > 0)
        --openDrags;

    parameter.endChangeGesture();
}

} // namespace ppf
