#pragma once

#include "presets/gui/PresetBarComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The combo box's items as text: sub-menus as Name{...}, ticked entries with a leading "+",
// headings as [Heading], separators as "|".
inline juce::String describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        const juce::String tick (item.isTicked ? "+" : "");

        if (item.isSectionHeader)
            parts.add ("[" + item.text + "]");
        else if (item.isSeparator)
            parts.add ("|");
        else if (item.subMenu != nullptr)
            parts.add (tick + item.text + "{" + describeMenu (*item.subMenu) + "}");
        else
            parts.add (tick + item.text);
    }

    return parts.joinIntoString (",");
}

// The record as the top bar fills it.
inline PresetBarComponent::Components topBarComponents()
{
    PresetBarComponent::Components parts;
    parts.menuButton = createPresetBarMenuButton();
    parts.previousButton = createPresetBarPreviousButton();
    parts.nextButton = createPresetBarNextButton();
    parts.comboBox = createPresetBarComboBox();

    for (auto* button : { parts.menuButton.get(), parts.previousButton.get(), parts.nextButton.get() })
        button->setSize (24, 24);

    parts.modifiedPrefix = "* ";
    return parts;
}
