#include "foundation/gui/attachments/PluginParameterChoiceLabelAttachment.h"

#include "foundation/gui/attachments/DescriptionTooltip.h"

namespace ppf
{
PluginParameterChoiceLabelAttachment::PluginParameterChoiceLabelAttachment (ParameterChoice& p, juce::Label& l)
    : label (l), parameter (p)
{
    const auto& definition = parameter.getDefinition();
    label.setTooltip (descriptionTooltip (definition.description));

    textToIndex = [toIndex = definition.textToIndex] (const juce::String& text) { return toIndex (text); };

    parameter.addAsyncListener (this, false);
    label.addListener (this);
}

PluginParameterChoiceLabelAttachment::~PluginParameterChoiceLabelAttachment()
{
    if (gestureOpen)
        parameter.endChangeGesture();

    gestureOpen = false;
    parameter.removeAsyncListener (this);
    label.removeListener (this);
    stopTimer();
}

void PluginParameterChoiceLabelAttachment::parameterChanged (juce::StringRef, int, const juce::String& choiceText)
{
    const juce::ScopedLock sl (callbackLock);
    const juce::ScopedValueSetter<bool> svs (updating, true);
    label.setText (choiceText, juce::sendNotificationSync);
}

void PluginParameterChoiceLabelAttachment::labelTextChanged (juce::Label*)
{
    const juce::ScopedLock sl (callbackLock);

    if (updating)
        return;

    // A text that is no choice selects the default; already there, that is no change.
    auto index = textToIndex (label.getText());

    if (index < 0 || index >= parameter.getNumChoices())
        index = parameter.getDefinition().getDefaultIndex();

    if (index != parameter.getIndex())
    {
        if (! gestureOpen)
        {
            gestureOpen = true;
            parameter.beginChangeGesture();
        }

        parameter.setIndex (index);
        startTimer (500);
    }

    parameterChanged (parameter.getParamID(), parameter.getIndex(), parameter.getCurrentChoiceText());
}

void PluginParameterChoiceLabelAttachment::timerCallback()
{
    stopTimer();

    if (gestureOpen)
        parameter.endChangeGesture();

    gestureOpen = false;
}

} // namespace ppf
