#include "foundation/gui/attachments/PluginParameterBoolToggleButtonGroupAttachment.h"

#include "foundation/gui/attachments/DescriptionTooltip.h"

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
    const auto& definition = parameter.getDefinition();
    group.setTooltip (descriptionTooltip (definition.description));

    // Button 0 stands for false, button 1 for true: the value source reads the index as a bool.
    for (int i = 0; i < 2; ++i)
        if (auto* button = factory (i, definition.boolToText (i == 1, 0), &parameter))
            group.addButton (button);

    group.selectedIndex.referTo (parameter.getAsValue());

    if (parameter.isConstant())
        group.setEnabled (false);
}

} // namespace ppf
