#include "foundation/gui/attachments/PluginParameterFloatLabelAttachment.h"

#include "foundation/gui/attachments/DescriptionTooltip.h"

#include <cmath>

namespace ppf
{
PluginParameterFloatLabelAttachment::PluginParameterFloatLabelAttachment (ParameterFloat& p, juce::Label& l)
    : label (l), parameter (p)
{
    const auto& definition = parameter.getDefinition();
    label.setTooltip (descriptionTooltip (definition.description));

    textToValue = definition.textToValue;
    valueToText = definition.valueToText;
    snapToRange = [range = definition.getNormalisableRange()] (float v) { return range.snapToLegalValue (v); };

    parameter.addAsyncListener (this, false);
    label.addListener (this);
}

PluginParameterFloatLabelAttachment::~PluginParameterFloatLabelAttachment()
{
    if (gestureOpen)
        parameter.endChangeGesture();

    gestureOpen = false;
    parameter.removeAsyncListener (this);
    label.removeListener (this);
    stopTimer();
}

void PluginParameterFloatLabelAttachment::parameterChanged (juce::StringRef, float newValue)
{
    const juce::ScopedLock sl (callbackLock);
    const juce::ScopedValueSetter<bool> svs (updating, true);
    label.setText (valueToText (newValue, 0), juce::sendNotificationSync);
}

void PluginParameterFloatLabelAttachment::labelTextChanged (juce::Label*)
{
    const juce::ScopedLock sl (callbackLock);

    if (updating)
        return;

    // NaN and infinity would pass the range's snapping: such an entry changes nothing.
    const auto typed = textToValue (label.getText());

    if (std::isfinite (typed))
    {
        const auto value = snapToRange (typed);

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
    }

    parameterChanged (parameter.getParamID(), parameter.getValue());
}

void PluginParameterFloatLabelAttachment::timerCallback()
{
    stopTimer();

    if (gestureOpen)
        parameter.endChangeGesture();

    gestureOpen = false;
}

} // namespace ppf
