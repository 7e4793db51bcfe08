#pragma once

#include "foundation/gui/attachments/PluginParameterLabelAttachmentBase.h"
#include "foundation/ppf/ParameterBool.h"

#include <functional>

namespace ppf
{
// Shows a Bool parameter's text in a label and sets the parameter from text typed into it.
// Edits less than 500 ms apart form one change gesture, which ends 500 ms after the last.
class PluginParameterBoolLabelAttachment : public PluginParameterLabelAttachmentBase<ParameterBool, bool>
{
public:
    PluginParameterBoolLabelAttachment (ParameterBool& parameter, juce::Label& label);
    ~PluginParameterBoolLabelAttachment() override;

private:
    void parameterChanged (juce::StringRef paramID, bool newValue) override;
    std::optional<bool> valueForText (const juce::String& text) const override;
    bool currentValue() const override;
    void setValue (bool value) override;
    void showCurrentValue() override;

    std::function<float (juce::StringRef)> textToValue;
    std::function<juce::String (float value, int maximumLength)> valueToText;

    JUCE_DECLARE_NON_COPYABLE (PluginParameterBoolLabelAttachment)
};

} // namespace ppf
