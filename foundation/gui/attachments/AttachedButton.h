#pragma once

#include "foundation/gui/attachments/PluginParameterBoolButtonAttachment.h"
#include "foundation/gui/attachments/PluginParameterChoiceButtonAttachment.h"
#include "foundation/ppf/Bundle.h"

#include <memory>
#include <utility>

namespace ppf
{
// A button that owns the attachment matching its parameter's kind: a toggle for a Bool
// parameter, a step-through button for a Choice parameter.
template <typename ButtonType = juce::TextButton>
class AttachedButton : public ButtonType
{
public:
    // The remaining arguments go to the button's constructor.
    template <typename... ButtonArgs>
    AttachedButton (Bundle& bundle, juce::StringRef parameterID, ButtonArgs&&... buttonArgs)
        : ButtonType (std::forward<ButtonArgs> (buttonArgs)...)
    {
        attachToParameter (bundle.getParameter (parameterID));
    }

    ~AttachedButton() override
    {
        attachment.reset();
    }

    // Replaces the attachment by one for this parameter; without a usable parameter the button
    // is disabled and keeps what it had.
    void attachToParameter (Parameter* parameter)
    {
        if (auto* b = dynamic_cast<ParameterBool*> (parameter))
        {
            install (std::make_unique<PluginParameterBoolButtonAttachment> (*b, *this, &setTextOfTextButton));
            this->setClickingTogglesState (true);
        }
        else if (auto* c = dynamic_cast<ParameterChoice*> (parameter))
        {
            install (std::make_unique<PluginParameterChoiceButtonAttachment> (*c, *this));
            this->setClickingTogglesState (false);
        }
        else
        {
            this->setEnabled (false);
        }
    }

    bool hasAttachment() const noexcept { return attachment != nullptr; }

private:
    static void setTextOfTextButton (juce::Button* button, bool, juce::StringRef text)
    {
        if (auto* textButton = dynamic_cast<juce::TextButton*> (button))
            textButton->setButtonText (text);
    }

    // The new attachment is in service before the old one lets go.
    void install (std::unique_ptr<ButtonAttachmentCommonBase> next)
    {
        std::swap (attachment, next);
        next.reset();
    }

    std::unique_ptr<ButtonAttachmentCommonBase> attachment;

    JUCE_DECLARE_NON_COPYABLE (AttachedButton)
};

} // namespace ppf
