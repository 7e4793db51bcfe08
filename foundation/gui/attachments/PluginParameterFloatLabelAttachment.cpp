#include "foundation/gui/attachments/PluginParameterFloatLabelAttachment.h"

#include <cmath>

namespace ppf
{
PluginParameterFloatLabelAttachment::PluginParameterFloatLabelAttachment (ParameterFloat& p, juce::Label& l)
    : PluginParameterLabelAttachmentBase (p, l)
{
    const auto& definition = parameter.getDefinition();
    textToValue = definition.textToValue;
    valueToText = definition.valueToText;
    snapToRange = [range = definition.getNormalisableRange()] (float v) { return range.snapToLegalValue (v); };

    startListening();
}

PluginParameterFloatLabelAttachment::~PluginParameterFloatLabelAttachment()
{
    stopListening();
}

void PluginParameterFloatLabelAttachment::parameterChanged (juce::StringRef, float newValue)
{
    showText (valueToText (newValue, 0));
}

std::optional<float> PluginParameterFloatLabelAttachment::valueForText (const juce::String& text) const
{
    // NaN and infinity would pass the range's snapping: such an entry changes nothing.
    const auto typed = textToValue (text);

    if (! std::isfinite (typed))
        return std::nullopt;

    return snapToRange (typed);
}

float PluginParameterFloatLabelAttachment::currentValue() const { return parameter.getValue(); }
void PluginParameterFloatLabelAttachment::setValue (float value) { parameter.setValue (value); }
void PluginParameterFloatLabelAttachment::showCurrentValue() { parameterChanged (parameter.getParamID(), parameter.getValue()); }

} // namespace ppf
