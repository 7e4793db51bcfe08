#pragma once

#include "foundation/gui/attachments/SliderAttachmentCommonBase.h"
#include "foundation/ppf/ParameterBool.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ppf
{
// Keeps a slider and a Bool parameter in step; the slider steps through the values 0 and 1.
// The slider's drags are the parameter's change gestures.
class PluginParameterBoolSliderAttachment : public SliderAttachmentCommonBase,
                                            private ParameterBool::Listener,
                                            private juce::Slider::Listener
{
public:
    PluginParameterBoolSliderAttachment (ParameterBool& parameter, juce::Slider& slider);
    ~PluginParameterBoolSliderAttachment() override;

    void stopListeningToWidget() override { slider.removeListener (this); }

private:
    void parameterChanged (juce::StringRef paramID, bool newValue) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    ParameterBool& parameter;
    bool updating = false;
    juce::CriticalSection callbackLock;
    int openDrags = 0;

    JUCE_DECLARE_NON_COPYABLE (PluginParameterBoolSliderAttachment)
};

} // namespace ppf
