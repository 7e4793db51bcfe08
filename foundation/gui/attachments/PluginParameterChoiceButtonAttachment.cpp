#include "foundation/gui/attachments/PluginParameterChoiceButtonAttachment.h"

#include "foundation/gui/attachments/DescriptionTooltip.h"

namespace ppf
{
PluginParameterChoiceButtonAttachment::PluginParameterChoiceButtonAttachment (ParameterChoice& p, juce::Button& b)
    : button (b), parameter (p)
{
    parameter.addAsyncListener (this, false);
    button.addListener (this);
    button.setTooltip (descriptionTooltip (parameter.getDefinition().description));
}

PluginParameterChoiceButtonAttachment::~PluginParameterChoiceButtonAttachment()
{
    // Closing the editor within the 500 ms must still end the gesture for the host.
    gesture.end();
    parameter.removeAsyncListener (this);
    button.removeListener (this);
}

void PluginParameterChoiceButtonAttachment::parameterChanged (juce::StringRef, int, const juce::String& choiceText)
{
    button.setButtonText (choiceText);
}

void PluginParameterChoiceButtonAttachment::buttonClicked (juce::Button*)
{
    const auto numChoices = parameter.getNumChoices();

    if (numChoices <= 0)
        return;

    gesture.edit ([this, numChoices] { parameter.setIndex ((parameter.getIndex() + 1) % numChoices); });
}

} // namespace ppf
