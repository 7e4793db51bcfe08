#pragma once

#include "foundation/gui/attachments/ButtonAttachmentCommonBase.h"
#include "foundation/ppf/EditGesture.h"
#include "foundation/ppf/ParameterBool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ppf
{
// A toggle button whose state is a Bool parameter. Clicks less than 500 ms apart form one
// change gesture, which ends 500 ms after the last.
class PluginParameterBoolButtonAttachment : public ButtonAttachmentCommonBase,
                                            private ParameterBool::Listener,
                                            private juce::Button::Listener
{
public:
    using TextSetter = std::function<void (juce::Button* button, bool state, juce::StringRef text)>;

    PluginParameterBoolButtonAttachment (ParameterBool& parameter, juce::Button& button, TextSetter textSetter);
    ~PluginParameterBoolButtonAttachment() override;

    void stopListeningToWidget() override { button.removeListener (this); }

private:
    void parameterChanged (juce::StringRef paramID, bool newValue) override;
    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override;

    std::function<juce::String (float value, int maximumLength)> valueToText;
    TextSetter textSetter;
    juce::Button& button;
    ParameterBool& parameter;
    bool updating = false;
    juce::CriticalSection callbackLock;
    EditGesture gesture { parameter };

    // The toggle state last seen: hover and press notifications carry no new state, and must
    // not write a stale one back while a parameter change is still on its way to the button.
    bool lastSeenToggleState = false;

    JUCE_DECLARE_NON_COPYABLE (PluginParameterBoolButtonAttachment)
};

} // namespace ppf
