#include "foundation/gui/attachments/PluginParameterBoolSliderAttachment.h"

#include "foundation/gui/attachments/DescriptionTooltip.h"

namespace ppf
{
PluginParameterBoolSliderAttachment::PluginParameterBoolSliderAttachment (ParameterBool& p, juce::Slider& s)
    : slider (s), parameter (p)
{
    const auto& definition = parameter.getDefinition();
    slider.setTooltip (descriptionTooltip (definition.description));

    slider.textFromValueFunction = [boolToText = definition.boolToText] (double v) { return boolToText (v >= 0.5, 0); };
    slider.valueFromTextFunction = [textToBool = definition.textToBool] (const juce::String& text) { return textToBool (text) ? 1.0 : 0.0; };
    slider.setDoubleClickReturnValue (true, definition.getDefaultValue() ? 1.0 : 0.0, juce::ModifierKeys::altModifier);
    slider.setNormalisableRange ({ 0.0, 1.0, 1.0, 1.0, false });

    parameter.addAsyncListener (this, false);
    slider.addListener (this);
}

PluginParameterBoolSliderAttachment::~PluginParameterBoolSliderAttachment()
{
    // A slider destroyed mid-drag never sends its drag end; the host must still see one.
    for (; openDrags > 0; --openDrags)
        parameter.endChangeGesture();

    parameter.removeAsyncListener (this);
    slider.removeListener (this);
}

void PluginParameterBoolSliderAttachment::parameterChanged (juce::StringRef, bool newValue)
{
    const juce::ScopedLock sl (callbackLock);
    const juce::ScopedValueSetter<bool> svs (updating, true);
    slider.setValue (newValue ? 1.0 : 0.0, juce::sendNotificationSync);
}

void PluginParameterBoolSliderAttachment::sliderValueChanged (juce::Slider*)
{
    const juce::ScopedLock sl (callbackLock);

    if (updating)
        return;

    const bool value = slider.getValue() >= 0.5;

    if (value != parameter.getValue())
        parameter.setValue (value);
}

void PluginParameterBoolSliderAttachment::sliderDragStarted (juce::Slider*)
{
    ++openDrags;
    parameter.beginChangeGesture();
}

void PluginParameterBoolSliderAttachment::sliderDragEnded (juce::Slider*)
{
    if (openDrags > 0)
        --openDrags;

    parameter.endChangeGesture();
}

} // namespace ppf
