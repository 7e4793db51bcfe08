#pragma once

#include "foundation/gui/ToggleButtonGroup.h"
#include "foundation/gui/attachments/AttachmentSlot.h"
#include "foundation/gui/attachments/PluginParameterBoolToggleButtonGroupAttachment.h"
#include "foundation/gui/attachments/PluginParameterChoiceToggleButtonGroupAttachment.h"
#include "foundation/ppf/Bundle.h"

#include <utility>

namespace ppf
{
// A toggle group with one button per option of its parameter (a Choice or a Bool).
template <typename GroupType = ToggleButtonGroup>
class AttachedToggleButtonGroup : public GroupType
{
public:
    AttachedToggleButtonGroup (Bundle& bundle, juce::StringRef parameterID)
    {
        attachToParameter (bundle.getParameter (parameterID));
    }

    ~AttachedToggleButtonGroup() override
    {
        attachment.reset();
    }

    // Adds the parameter's buttons; without a usable parameter the group is disabled and keeps
    // what it had.
    void attachToParameter (Parameter* parameter)
    {
        attachment.attach<void,
                          PluginParameterChoiceToggleButtonGroupAttachment,
                          PluginParameterBoolToggleButtonGroupAttachment> (parameter, *this, defaultButtonFactory);
    }

    bool hasAttachment() const noexcept { return attachment.hasAttachment(); }

private:
    AttachmentSlot<ToggleButtonGroupAttachmentCommonBase> attachment;

    JUCE_DECLARE_NON_COPYABLE (AttachedToggleButtonGroup)
};

} // namespace ppf
