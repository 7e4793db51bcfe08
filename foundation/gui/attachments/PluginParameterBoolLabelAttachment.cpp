#include "foundation/gui/attachments/PluginParameterBoolLabelAttachment.h"

namespace ppf
{
PluginParameterBoolLabelAttachment::PluginParameterBoolLabelAttachment (ParameterBool& p, juce::Label& l)
    : PluginParameterLabelAttachmentBase (p, l)
{
    const auto& definition = parameter.getDefinition();
    valueToText = [boolToText = definition.boolToText] (float v, int maximumLength) { return boolToText (v != 0.0f, maximumLength); };
    textToValue = [textToBool = definition.textToBool] (juce::StringRef text) { return textToBool (text) ? 1.0f : 0.0f; };

    startListening();
}

PluginParameterBoolLabelAttachment::~PluginParameterBoolLabelAttachment()
{
    stopListening();
}

void PluginParameterBoolLabelAttachment::parameterChanged (juce::StringRef, bool newValue)
{
    showText (valueToText (newValue ? 1.0f : 0.0f, 0));
}

std::optional<bool> PluginParameterBoolLabelAttachment::valueForText (const juce::String& text) const
{
    return textToValue (text) != 0.0f;
}

bool PluginParameterBoolLabelAttachment::currentValue() const { return parameter.getValue(); }
void PluginParameterBoolLabelAttachment::setValue (bool value) { parameter.setValue (value); }
void PluginParameterBoolLabelAttachment::showCurrentValue() { parameterChanged (parameter.getParamID(), parameter.getValue()); }

} // namespace ppf
