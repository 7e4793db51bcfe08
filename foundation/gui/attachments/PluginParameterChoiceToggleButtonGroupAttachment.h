#pragma once

#include "foundation/gui/ToggleButtonGroup.h"
#include "foundation/gui/attachments/ButtonFactory.h"
#include "foundation/gui/attachments/ToggleButtonGroupAttachmentCommonBase.h"
#include "foundation/ppf/ParameterChoice.h"

namespace ppf
{
// Fills a toggle group with one button per choice and ties its selection to the parameter. All
// later traffic runs through the group's Value, so this object holds no registration.
class PluginParameterChoiceToggleButtonGroupAttachment : public ToggleButtonGroupAttachmentCommonBase
{
public:
    PluginParameterChoiceToggleButtonGroupAttachment (ParameterChoice& parameter, ToggleButtonGroup& group, const ButtonFactory& factory);

private:
    void createButtons (const ButtonFactory& factory);

    ToggleButtonGroup& group;
    ParameterChoice& parameter;

    JUCE_DECLARE_NON_COPYABLE (PluginParameterChoiceToggleButtonGroupAttachment)
};

} // namespace ppf
