#include "foundation/gui/attachments/PluginParameterChoiceToggleButtonGroupAttachment.h"

#include "foundation/gui/attachments/FillToggleButtonGroup.h"

namespace ppf
{
PluginParameterChoiceToggleButtonGroupAttachment::PluginParameterChoiceToggleButtonGroupAttachment (ParameterChoice& p, ToggleButtonGroup& g,
                                                                                                    const ButtonFactory& factory)
    : group (g), parameter (p)
{
    createButtons (factory);
}

void PluginParameterChoiceToggleButtonGroupAttachment::createButtons (const ButtonFactory& factory)
{
    fillToggleButtonGroup (group, parameter, parameter.getDefinition().choices, factory);
}

} // namespace ppf
