#pragma once

#include "foundation/gui/attachments/GestureTimer.h"
#include "foundation/gui/attachments/LabelAttachmentCommonBase.h"
#include "foundation/ppf/ParameterBool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ppf
{
// Shows a Bool parameter's text in a label and sets the parameter from text typed into it.
// Edits less than 500 ms apart form one change gesture, which ends 500 ms after the last.
class PluginParameterBoolLabelAttachment : public LabelAttachmentCommonBase,
                                            private ParameterBool::Listener,
                                            private juce::Label::Listener,
                                            private GestureTimer
{
public:
    PluginParameterBoolLabelAttachment (ParameterBool& parameter, juce::Label& label);
    ~PluginParameterBoolLabelAttachment() override;

private:
    void parameterChanged (juce::StringRef paramID, bool newValue) override;
    void labelTextChanged (juce::Label*) override;
    void timerCallback() override;

    std::function<float (juce::StringRef)> textToValue;
    std::function<juce::String (float value, int maximumLength)> valueToText;
    juce::Label& label;
    ParameterBool& parameter;
    bool updating = false;
    bool gestureOpen = false;
    juce::CriticalSection callbackLock;

    JUCE_DECLARE_NON_COPYABLE (PluginParameterBoolLabelAttachment)
};

} // namespace ppf
