#pragma once

#include "foundation/gui/attachments/GestureTimer.h"
#include "foundation/gui/attachments/LabelAttachmentCommonBase.h"
#include "foundation/ppf/ParameterChoice.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ppf
{
// Shows a Choice parameter's text in a label and sets the parameter from text typed into it.
// Edits less than 500 ms apart form one change gesture, which ends 500 ms after the last.
class PluginParameterChoiceLabelAttachment : public LabelAttachmentCommonBase,
                                            private ParameterChoice::Listener,
                                            private juce::Label::Listener,
                                            private GestureTimer
{
public:
    PluginParameterChoiceLabelAttachment (ParameterChoice& parameter, juce::Label& label);
    ~PluginParameterChoiceLabelAttachment() override;

private:
    void parameterChanged (juce::StringRef paramID, int newIndex, const juce::String& choiceText) override;
    void labelTextChanged (juce::Label*) override;
    void timerCallback() override;

    std::function<int (const juce::String&)> textToIndex;
    juce::Label& label;
    ParameterChoice& parameter;
    bool updating = false;
    bool gestureOpen = false;
    juce::CriticalSection callbackLock;

    JUCE_DECLARE_NON_COPYABLE (PluginParameterChoiceLabelAttachment)
};

} // namespace ppf
