#include "foundation/gui/attachments/PluginParameterBoolLabelAttachment.h"

#include "foundation/gui/attachments/DescriptionTooltip.h"

namespace ppf
{
PluginParameterBoolLabelAttachment::PluginParameterBoolLabelAttachment (ParameterBool& p, juce::Label& l)
    : label (l), parameter (p)
{
    const auto& definition = parameter.getDefinition();
    label.setTooltip (descriptionTooltip (definition.description));

    valueToText = [boolToText = definition.boolToText] (float v, int maximumLength) { return boolToText (v != 0.0f, maximumLength); };
    textToValue = [textToBool = definition.textToBool] (juce::StringRef text) { return textToBool (text) ? 1.0f : 0.0f; };

    parameter.addAsyncListener (this, false);
    label.addListener (this);
}

PluginParameterBoolLabelAttachment::~PluginParameterBoolLabelAttachment()
{
    if (gestureOpen)
        parameter.endChangeGesture();

    gestureOpen = false;
    parameter.removeAsyncListener (this);
    label.removeListener (this);
    stopTimer();
}

void PluginParameterBoolLabelAttachment::parameterChanged (juce::StringRef, bool newValue)
{
    const juce::ScopedLock sl (callbackLock);
    const juce::ScopedValueSetter<bool> svs (updating, true);
    label.setText (valueToText (newValue ? 1.0f : 0.0f, 0), juce::sendNotificationSync);
}

void PluginParameterBoolLabelAttachment::labelTextChanged (juce::Label*)
{
    const juce::ScopedLock sl (callbackLock);

    if (updating)
        return;

    const bool value = textToValue (label.getText()) != 0.0f;

    if (value != parameter.getValue())
    {
        if (! gestureOpen)
        {
            gestureOpen = true;
            parameter.beginChangeGesture();
        }

        parameter.setValue (value);
        startTimer (500);
    }

    parameterChanged (parameter.getParamID(), parameter.getValue());
}

void PluginParameterBoolLabelAttachment::timerCallback()
{
    stopTimer();

    if (gestureOpen)
        parameter.endChangeGesture();

    gestureOpen = false;
}

} // namespace ppf
