#pragma once

#include "foundation/gui/attachments/PluginParameterLabelAttachmentBase.h"
#include "foundation/ppf/ParameterFloat.h"

#include <functional>

namespace ppf
{
// Shows a Float parameter's text in a label and sets the parameter from text typed into it.
// Edits less than 500 ms apart form one change gesture, which ends 500 ms after the last.
class PluginParameterFloatLabelAttachment : public PluginParameterLabelAttachmentBase<ParameterFloat, float>
{
public:
    PluginParameterFloatLabelAttachment (ParameterFloat& parameter, juce::Label& label);
    ~PluginParameterFloatLabelAttachment() override;

private:
    void parameterChanged (juce::StringRef paramID, float newValue) override;
    std::optional<float> valueForText (const juce::String& text) const override;
    float currentValue() const override;
    void setValue (float value) override;
    void showCurrentValue() override;

    std::function<float (juce::StringRef)> textToValue;
    std::function<juce::String (float value, int maximumLength)> valueToText;
    std::function<float (float)> snapToRange;

    JUCE_DECLARE_NON_COPYABLE (PluginParameterFloatLabelAttachment)
};

} // namespace ppf
