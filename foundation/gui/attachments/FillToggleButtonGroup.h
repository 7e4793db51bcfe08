#pragma once

#include "foundation/gui/ToggleButtonGroup.h"
#include "foundation/gui/attachments/ButtonFactory.h"
#include "foundation/gui/attachments/DescriptionTooltip.h"

namespace ppf
{
// Adds a button per option text, in order, and ties the group's selection to the parameter's
// value; a constant parameter leaves the group disabled.
template <typename ParameterType>
void fillToggleButtonGroup (ToggleButtonGroup& group, ParameterType& parameter, const juce::StringArray& optionTexts,
                            const ButtonFactory& factory)
{
    group.setTooltip (descriptionTooltip (parameter.getDefinition().description));

    // A factory may skip an option: each button stands for its option, not for its position.
    for (int i = 0; i < optionTexts.size(); ++i)
        if (auto* button = factory (i, optionTexts[i], &parameter))
            group.addButton (button, i);

    // referTo notifies the group at once, so it shows the current option straight away.
    group.selectedIndex.referTo (parameter.getAsValue());

    if (parameter.isConstant())
        group.setEnabled (false);
}

} // namespace ppf
