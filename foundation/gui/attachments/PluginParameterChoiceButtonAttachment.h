#pragma once

#include "foundation/gui/attachments/ButtonAttachmentCommonBase.h"
#include "foundation/ppf/EditGesture.h"
#include "foundation/ppf/ParameterChoice.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ppf
{
// A button that shows a Choice parameter's current text and steps to the next choice on each
// click, wrapping round. Clicks less than 500 ms apart form one change gesture.
class PluginParameterChoiceButtonAttachment : public ButtonAttachmentCommonBase,
                                              private ParameterChoice::Listener,
                                              private juce::Button::Listener
{
public:
    PluginParameterChoiceButtonAttachment (ParameterChoice& parameter, juce::Button& button);
    ~PluginParameterChoiceButtonAttachment() override;

    void stopListeningToWidget() override { button.removeListener (this); }

private:
    void parameterChanged (juce::StringRef paramID, int newIndex, const juce::String& choiceText) override;
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    ParameterChoice& parameter;
    EditGesture gesture { parameter };

    JUCE_DECLARE_NON_COPYABLE (PluginParameterChoiceButtonAttachment)
};

} // namespace ppf
