#include "foundation/gui/attachments/PluginParameterBoolButtonAttachment.h"

#include "foundation/gui/attachments/DescriptionTooltip.h"

namespace ppf
{
PluginParameterBoolButtonAttachment::PluginParameterBoolButtonAttachment (ParameterBool& p, juce::Button& b, TextSetter setter)
    : textSetter (std::move (setter)), button (b), parameter (p)
{
    const auto& definition = parameter.getDefinition();
    button.setTooltip (descriptionTooltip (definition.description));
    valueToText = [boolToText = definition.boolToText] (float v, int maximumLength) { return boolToText (v != 0.0f, maximumLength); };

    lastSeenToggleState = button.getToggleState();
    parameter.addAsyncListener (this, false);
    button.addListener (this);
}

PluginParameterBoolButtonAttachment::~PluginParameterBoolButtonAttachment()
{
    // Closing the editor within the 500 ms must still end the gesture for the host.
    gesture.end();
    parameter.removeAsyncListener (this);
    button.removeListener (this);
}

void PluginParameterBoolButtonAttachment::parameterChanged (juce::StringRef, bool newValue)
{
    const juce::ScopedLock sl (callbackLock);
    const juce::ScopedValueSetter<bool> svs (updating, true);

    button.setToggleState (newValue, juce::sendNotificationSync);
    lastSeenToggleState = button.getToggleState();

    if (textSetter != nullptr)
        textSetter (&button, newValue, valueToText (newValue ? 1.0f : 0.0f, 0));
}

void PluginParameterBoolButtonAttachment::buttonStateChanged (juce::Button*)
{
    const juce::ScopedLock sl (callbackLock);

    if (updating)
        return;

    const bool state = button.getToggleState();

    if (state == lastSeenToggleState)
        return;

    lastSeenToggleState = state;

    if (state == parameter.getValue())
        return;

    gesture.edit ([this, state] { parameter.setValue (state); });
}

} // namespace ppf
