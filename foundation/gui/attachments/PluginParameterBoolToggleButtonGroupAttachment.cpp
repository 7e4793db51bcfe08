#include "foundation/gui/attachments/PluginParameterBoolToggleButtonGroupAttachment.h"

#include "foundation/gui/attachments/FillToggleButtonGroup.h"

namespace ppf
{
PluginParameterBoolToggleButtonGroupAttachment::PluginParameterBoolToggleButtonGroupAttachment (ParameterBool& p, ToggleButtonGroup& g,
                                                                                                const ButtonFactory& factory)
    : group (g), parameter (p)
{
    createButtons (factory);
}

void PluginParameterBoolToggleButtonGroupAttachment::createButtons (const ButtonFactory& factory)
{
    // Button 0 stands for false, button 1 for true: the value source reads the index as a bool.
    const auto& definition = parameter.getDefinition();
    fillToggleButtonGroup (group, parameter, { definition.boolToText (false, 0), definition.boolToText (true, 0) }, factory);
}

} // namespace ppf
