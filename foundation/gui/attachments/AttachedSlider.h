#pragma once

#include "foundation/gui/attachments/AttachmentSlot.h"
#include "foundation/gui/attachments/PluginParameterBoolSliderAttachment.h"
#include "foundation/gui/attachments/PluginParameterChoiceSliderAttachment.h"
#include "foundation/gui/attachments/PluginParameterFloatSliderAttachment.h"
#include "foundation/ppf/Bundle.h"

#include <utility>

namespace ppf
{
// A slider that owns the attachment matching its parameter's kind.
template <typename SliderType = juce::Slider>
class AttachedSlider : public SliderType
{
public:
    // The remaining arguments go to the slider's constructor.
    template <typename... SliderArgs>
    AttachedSlider (Bundle& bundle, juce::StringRef parameterID, SliderArgs&&... sliderArgs)
        : SliderType (std::forward<SliderArgs> (sliderArgs)...)
    {
        attachToParameter (bundle.getParameter (parameterID));
    }

    ~AttachedSlider() override
    {
        attachment.reset();
    }

    // Replaces the attachment by one for this parameter; without a usable parameter the slider
    // is disabled and keeps what it had.
    void attachToParameter (Parameter* parameter)
    {
        attachment.attach<PluginParameterFloatSliderAttachment,
                          PluginParameterChoiceSliderAttachment,
                          PluginParameterBoolSliderAttachment> (parameter, *this);
    }

    bool hasAttachment() const noexcept { return attachment.hasAttachment(); }

private:
    AttachmentSlot<SliderAttachmentCommonBase> attachment;

    JUCE_DECLARE_NON_COPYABLE (AttachedSlider)
};

} // namespace ppf
