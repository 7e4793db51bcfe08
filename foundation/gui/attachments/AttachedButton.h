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
        auto* b = dynamic_cast<ParameterBool*> (parameter);
        auto* c = dynamic_cast<ParameterChoice*> (parameter);

        if (b == nullptr && c == nullptr)
        {
            this->setEnabled (false);
            return;
        }

        // The attachment that leaves would write what the new one sets the button to into its
        // own parameter.
        if (attachment != nullptr)
            attachment->stopListeningToWidget();

        if (b != nullptr)
        {
            install (std::make_unique<PluginParameterBoolButtonAttachment> (*b, *this, &setTextOfTextButton));
            this->setClickingTogglesState (true);
        }
        else
        {
            install (std::make_unique<PluginParameterChoiceButtonAttachment> (*c, *this));
            this->setClickingTogglesState (false);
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
