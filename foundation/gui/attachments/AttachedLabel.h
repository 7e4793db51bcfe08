#pragma once

#include "foundation/gui/attachments/PluginParameterBoolLabelAttachment.h"
#include "foundation/gui/attachments/PluginParameterChoiceLabelAttachment.h"
#include "foundation/gui/attachments/PluginParameterFloatLabelAttachment.h"
#include "foundation/ppf/Bundle.h"

#include <memory>
#include <utility>

namespace ppf
{
// A value label that owns the attachment matching its parameter's kind.
template <typename LabelType = juce::Label>
class AttachedLabel : public LabelType
{
public:
    AttachedLabel (Bundle& bundle, juce::StringRef parameterID)
        : LabelType (juce::String(), juce::String())
    {
        attachToParameter (bundle.getParameter (parameterID));
    }

    ~AttachedLabel() override
    {
        attachment.reset();
    }

    // Replaces the attachment by one for this parameter; without a usable parameter the label
    // is disabled and keeps what it had.
    void attachToParameter (Parameter* parameter)
    {
        std::unique_ptr<LabelAttachmentCommonBase> next;

        if (auto* f = dynamic_cast<ParameterFloat*> (parameter))
            next = std::make_unique<PluginParameterFloatLabelAttachment> (*f, *this);
        else if (auto* c = dynamic_cast<ParameterChoice*> (parameter))
            next = std::make_unique<PluginParameterChoiceLabelAttachment> (*c, *this);
        else if (auto* b = dynamic_cast<ParameterBool*> (parameter))
            next = std::make_unique<PluginParameterBoolLabelAttachment> (*b, *this);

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
    std::unique_ptr<LabelAttachmentCommonBase> attachment;

    JUCE_DECLARE_NON_COPYABLE (AttachedLabel)
};

} // namespace ppf
