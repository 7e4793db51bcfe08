/*
 * Creates the bar's controls with their colours, ids and tooltips, ready to be put into
 * PresetBarComponent::Components. The buttons share one helper and differ only in icon, id and
 * tooltip.
 */
#include "presets/gui/PresetBarComponent.h"

#include "foundation/gui/IconButton.h"
#include "foundation/gui/IconData.h"
#include "foundation/gui/Palette.h"

namespace
{
std::unique_ptr<juce::Button> makeButton (const IconData& icon, const juce::String& componentId, const char* tooltip)
{
    const IconButton::Style style { true, 8, true, false };
    auto button = std::make_unique<IconButton> (icon.bytes, icon.size, style);
    // Colours set on the component itself take precedence over those of the look and feel, so they
    // survive a change of it.
    button->setColour (juce::TextButton::buttonColourId, juce::Colour (Palette::background));
    // JUCE's own look and feel draws button outlines in the combo box outline colour, hence this
    // id on a button.
    button->setColour (juce::ComboBox::outlineColourId, juce::Colour (Palette::field));
    button->setComponentID (componentId);
    // Translated once, here, so the language has to be chosen before the controls are made.
    button->setTooltip (juce::translate (tooltip));
    button->setWantsKeyboardFocus (true);
    return button;
}
} // namespace

std::unique_ptr<juce::Button> createPresetBarMenuButton()
{
    return makeButton (presetMenuIconData, "presetBarMenuButton", "Shows the preset menu");
}

std::unique_ptr<juce::Button> createPresetBarPreviousButton()
{
    return makeButton (presetPreviousIconData, "presetBarPreviousButton", "Selects the previous preset");
}

std::unique_ptr<juce::Button> createPresetBarNextButton()
{
    return makeButton (presetNextIconData, "presetBarNextButton", "Selects the next preset");
}

std::unique_ptr<juce::ComboBox> createPresetBarComboBox()
{
    // The box starts without items or a size; the bar fills it from the backend and gives it the
    // remaining width.
    auto box = std::make_unique<juce::ComboBox>();
    box->setColour (juce::ComboBox::backgroundColourId, juce::Colour (Palette::background));
    box->setColour (juce::ComboBox::outlineColourId, juce::Colour (Palette::field));
    // With an amount of 1 this gives black or white, whichever stands out from the selection
    // colour.
    box->setColour (juce::ComboBox::focusedOutlineColourId, juce::Colour (Palette::selection).contrasting (1.0f));
    box->setColour (juce::ComboBox::textColourId, juce::Colour (Palette::white));
    box->setColour (juce::ComboBox::arrowColourId, juce::Colour (Palette::white));
    box->setComponentID ("presetBarComboBox");
    box->setTooltip (juce::translate ("Shows the list of available presets"));
    box->setWantsKeyboardFocus (true);
    return box;
}
