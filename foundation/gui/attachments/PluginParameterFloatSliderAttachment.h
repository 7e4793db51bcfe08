#pragma once

#include "foundation/gui/attachments/SliderAttachmentCommonBase.h"
#include "foundation/ppf/ParameterFloat.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ppf
{
// Keeps a slider and a Float parameter in step; the slider works in the parameter's units and
// follows the definition's mapping. The slider's drags are the parameter's change gestures.
class PluginParameterFloatSliderAttachment : public SliderAttachmentCommonBase,
                                             private ParameterFloat::Listener,
                                             private juce::Slider::Listener
{
public:
    PluginParameterFloatSliderAttachment (ParameterFloat& parameter, juce::Slider& slider);
    ~PluginParameterFloatSliderAttachment() override;

    void stopListeningToWidget() override { slider.removeListener (this); }

private:
    void parameterChanged (juce::StringRef paramID, float newValue) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    ParameterFloat& parameter;
    bool updating = false;
    juce::CriticalSection callbackLock;
    int openDrags = 0;

    JUCE_DECLARE_NON_COPYABLE (PluginParameterFloatSliderAttachment)
};

} // namespace ppf
