#pragma once

#include "foundation/gui/ToggleButtonGroup.h"
#include "foundation/gui/attachments/PluginParameterBoolToggleButtonGroupAttachment.h"
#include "foundation/gui/attachments/PluginParameterChoiceToggleButtonGroupAttachment.h"
#include "foundation/ppf/Bundle.h"

#include <memory>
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
        std::unique_ptr<ToggleButtonGroupAttachmentCommonBase> next;

        if (auto* c = dynamic_cast<ParameterChoice*> (parameter))
            next = std::make_unique<PluginParameterChoiceToggleButtonGroupAttachment> (*c, *this, defaultButtonFactory);
        else if (auto* b = dynamic_cast<ParameterBool*> (parameter))
            next = std::make_unique<PluginParameterBoolToggleButtonGroupAttachment> (*b, *this, defaultButtonFactory);

        if (next == nullptr)
        {
            this->setEnabled (false);
            return;
        }

        std::swap (attachment, next);
        next.reset();
    }

    bool hasAttachment() const noexcept { return attachment != nullptr; }

private:
    std::unique_ptr<ToggleButtonGroupAttachmentCommonBase> attachment;

    JUCE_DECLARE_NON_COPYABLE (AttachedToggleButtonGroup)
};

} // namespace ppf
