#include "foundation/gui/attachments/PluginParameterChoiceToggleButtonGroupAttachment.h"

#include "foundation/gui/attachments/DescriptionTooltip.h"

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
    const auto& definition = parameter.getDefinition();
    group.setTooltip (descriptionTooltip (definition.description));

    for (int i = 0; i < definition.choices.size(); ++i)
        if (auto* button = factory (i, definition.choices[i], &parameter))
            group.addButton (button);

    // referTo notifies the group at once, so it shows the current choice straight away.
    group.selectedIndex.referTo (parameter.getAsValue());

    if (parameter.isConstant())
        group.setEnabled (false);
}

} // namespace ppf
