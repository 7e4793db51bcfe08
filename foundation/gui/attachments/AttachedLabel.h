#pragma once

#include "foundation/gui/attachments/AttachmentSlot.h"
#include "foundation/gui/attachments/PluginParameterBoolLabelAttachment.h"
#include "foundation/gui/attachments/PluginParameterChoiceLabelAttachment.h"
#include "foundation/gui/attachments/PluginParameterFloatLabelAttachment.h"
#include "foundation/ppf/Bundle.h"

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
        attachment.attach<PluginParameterFloatLabelAttachment,
                          PluginParameterChoiceLabelAttachment,
                          PluginParameterBoolLabelAttachment> (parameter, *this);
    }

    bool hasAttachment() const noexcept { return attachment.hasAttachment(); }

private:
    AttachmentSlot<LabelAttachmentCommonBase> attachment;

    JUCE_DECLARE_NON_COPYABLE (AttachedLabel)
};

} // namespace ppf
