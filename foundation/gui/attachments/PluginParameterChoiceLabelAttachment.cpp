#include "foundation/gui/attachments/PluginParameterChoiceLabelAttachment.h"

namespace ppf
{
PluginParameterChoiceLabelAttachment::PluginParameterChoiceLabelAttachment (ParameterChoice& p, juce::Label& l)
    : PluginParameterLabelAttachmentBase (p, l)
{
    textToIndex = [toIndex = parameter.getDefinition().textToIndex] (const juce::String& text) { return toIndex (text); };

    startListening();
}

PluginParameterChoiceLabelAttachment::~PluginParameterChoiceLabelAttachment()
{
    stopListening();
}

void PluginParameterChoiceLabelAttachment::parameterChanged (juce::StringRef, int, const juce::String& choiceText)
{
    showText (choiceText);
}

std::optional<int> PluginParameterChoiceLabelAttachment::valueForText (const juce::String& text) const
{
    // A text that is no choice selects the default; already there, that is no change.
    auto index = textToIndex (text);

    if (index < 0 || index >= parameter.getNumChoices())
        index = parameter.getDefinition().getDefaultIndex();

    return index;
}

int PluginParameterChoiceLabelAttachment::currentValue() const { return parameter.getIndex(); }
void PluginParameterChoiceLabelAttachment::setValue (int index) { parameter.setIndex (index); }

void PluginParameterChoiceLabelAttachment::showCurrentValue()
{
    parameterChanged (parameter.getParamID(), parameter.getIndex(), parameter.getCurrentChoiceText());
}

} // namespace ppf
