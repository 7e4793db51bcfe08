#pragma once

#include "foundation/gui/attachments/PluginParameterBoolSliderAttachment.h"
#include "foundation/gui/attachments/PluginParameterChoiceSliderAttachment.h"
#include "foundation/gui/attachments/PluginParameterFloatSliderAttachment.h"
#include "foundation/ppf/Bundle.h"

#include <memory>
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
        std::unique_ptr<SliderAttachmentCommonBase> next;

        if (auto* f = dynamic_cast<ParameterFloat*> (parameter))
            next = std::make_unique<PluginParameterFloatSliderAttachment> (*f, *this);
        else if (auto* c = dynamic_cast<ParameterChoice*> (parameter))
            next = std::make_unique<PluginParameterChoiceSliderAttachment> (*c, *this);
        else if (auto* b = dynamic_cast<ParameterBool*> (parameter))
            next = std::make_unique<PluginParameterBoolSliderAttachment> (*b, *this);

        if (next == nullptr)
        {
            this->setEnabled (false);
            return;
        }

        // The new attachment is in service before the old one lets go.
        std::swap (attachment, next);
        next.reset();
    }

    bool hasAttachment() const noexcept { return attachment != nullptr; }

private:
    std::unique_ptr<SliderAttachmentCommonBase> attachment;

    JUCE_DECLARE_NON_COPYABLE (AttachedSlider)
};

} // namespace ppf
