#include "presets/gui/PresetBarComponent.h"

#include "foundation/gui/IconButton.h"
#include "foundation/gui/IconData.h"

namespace
{
std::unique_ptr<juce::Button> makeButton (const IconData& icon, const juce::String& componentId, const char* tooltip)
{
    const IconButton::Style style { true, 8, true, false };
    auto button = std::make_unique<IconButton> (icon.bytes, icon.size, style);
    button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF14181C));
    button->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xFF1E2226));
    button->setComponentID (componentId);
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
    auto box = std::make_unique<juce::ComboBox>();
    box->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFF14181C));
    box->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xFF1E2226));
    box->setColour (juce::ComboBox::focusedOutlineColourId, juce::Colour (0xFF747A80).contrasting (1.0f));
    box->setColour (juce::ComboBox::textColourId, juce::Colour (0xFFFFFFFF));
    box->setColour (juce::ComboBox::arrowColourId, juce::Colour (0xFFFFFFFF));
    box->setComponentID ("presetBarComboBox");
    box->setTooltip (juce::translate ("Shows the list of available presets"));
    box->setWantsKeyboardFocus (true);
    return box;
}
