#pragma once

#include "foundation/gui/attachments/PluginParameterLabelAttachmentBase.h"
#include "foundation/ppf/ParameterChoice.h"

#include <functional>

namespace ppf
{
// Shows a Choice parameter's text in a label and sets the parameter from text typed into it.
// Edits less than 500 ms apart form one change gesture, which ends 500 ms after the last.
class PluginParameterChoiceLabelAttachment : public PluginParameterLabelAttachmentBase<ParameterChoice, int>
{
public:
    PluginParameterChoiceLabelAttachment (ParameterChoice& parameter, juce::Label& label);
    ~PluginParameterChoiceLabelAttachment() override;

private:
    void parameterChanged (juce::StringRef paramID, int newIndex, const juce::String& choiceText) override;
    std::optional<int> valueForText (const juce::String& text) const override;
    int currentValue() const override;
    void setValue (int value) override;
    void showCurrentValue() override;

    std::function<int (const juce::String&)> textToIndex;

    JUCE_DECLARE_NON_COPYABLE (PluginParameterChoiceLabelAttachment)
};

} // namespace ppf
