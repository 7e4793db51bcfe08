#pragma once

#include "foundation/gui/attachments/GestureTimer.h"
#include "foundation/gui/attachments/LabelAttachmentCommonBase.h"
#include "foundation/ppf/ParameterFloat.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ppf
{
// Shows a Float parameter's text in a label and sets the parameter from text typed into it.
// Edits less than 500 ms apart form one change gesture, which ends 500 ms after the last.
class PluginParameterFloatLabelAttachment : public LabelAttachmentCommonBase,
                                            private ParameterFloat::Listener,
                                            private juce::Label::Listener,
                                            private GestureTimer
{
public:
    PluginParameterFloatLabelAttachment (ParameterFloat& parameter, juce::Label& label);
    ~PluginParameterFloatLabelAttachment() override;

private:
    void parameterChanged (juce::StringRef paramID, float newValue) override;
    void labelTextChanged (juce::Label*) override;
    void timerCallback() override;

    std::function<float (juce::StringRef)> textToValue;
    std::function<juce::String (float value, int maximumLength)> valueToText;
    std::function<float (float)> snapToRange;
    juce::Label& label;
    ParameterFloat& parameter;
    bool updating = false;
    bool gestureOpen = false;
    juce::CriticalSection callbackLock;

    JUCE_DECLARE_NON_COPYABLE (PluginParameterFloatLabelAttachment)
};

} // namespace ppf
