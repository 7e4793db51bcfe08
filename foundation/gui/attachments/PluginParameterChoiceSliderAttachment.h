#pragma once

#include "foundation/gui/attachments/SliderAttachmentCommonBase.h"
#include "foundation/ppf/ParameterChoice.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ppf
{
// Keeps a slider and a Choice parameter in step; the slider steps through the choice indices.
// The slider's drags are the parameter's change gestures.
class PluginParameterChoiceSliderAttachment : public SliderAttachmentCommonBase,
                                              private ParameterChoice::Listener,
                                              private juce::Slider::Listener
{
public:
    PluginParameterChoiceSliderAttachment (ParameterChoice& parameter, juce::Slider& slider);
    ~PluginParameterChoiceSliderAttachment() override;

    void stopListeningToWidget() override { slider.removeListener (this); }

private:
    void parameterChanged (juce::StringRef paramID, int newIndex, const juce::String& choiceText) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    ParameterChoice& parameter;
    bool updating = false;
    juce::CriticalSection callbackLock;
    int openDrags = 0;

    JUCE_DECLARE_NON_COPYABLE (PluginParameterChoiceSliderAttachment)
};

} // namespace ppf
