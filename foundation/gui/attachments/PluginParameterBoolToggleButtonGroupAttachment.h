#pragma once

#include "foundation/gui/ToggleButtonGroup.h"
#include "foundation/gui/attachments/ButtonFactory.h"
#include "foundation/gui/attachments/ToggleButtonGroupAttachmentCommonBase.h"
#include "foundation/ppf/ParameterBool.h"

namespace ppf
{
// Fills a toggle group with a button for false and one for true and ties its selection to the
// parameter through the group's Value; this object holds no registration.
class PluginParameterBoolToggleButtonGroupAttachment : public ToggleButtonGroupAttachmentCommonBase
{
public:
    PluginParameterBoolToggleButtonGroupAttachment (ParameterBool& parameter, ToggleButtonGroup& group, const ButtonFactory& factory);

private:
    void createButtons (const ButtonFactory& factory);

    ToggleButtonGroup& group;
    ParameterBool& parameter;

    JUCE_DECLARE_NON_COPYABLE (PluginParameterBoolToggleButtonGroupAttachment)
};

} // namespace ppf
