#include "foundation/gui/attachments/ParameterLockIconButton.h"

#include "foundation/gui/IconData.h"

namespace ppf
{
ParameterLockIconButton::ParameterLockIconButton (Bundle& bundle, juce::StringRef parameterID, const IconButton::Style& buttonStyle,
                                                  juce::Colour lockedColour, juce::Colour unlockedColour)
    : ParameterLockButton<IconButton> (juce::Path(), buttonStyle),
      lockedIcon (lockedIconData.toPath()),
      unlockedIcon (unlockedIconData.toPath())
{
    attachToParameter (bundle.getParameter (parameterID));
    setColour (juce::TextButton::textColourOnId, lockedColour);
    setColour (juce::TextButton::textColourOffId, unlockedColour);
    showIconForState();
}

ParameterLockIconButton::~ParameterLockIconButton() = default;

// Also called after a lock change that arrives through the shared lock value.
void ParameterLockIconButton::buttonStateChanged()
{
    showIconForState();
}

void ParameterLockIconButton::showIconForState()
{
    iconPath = getToggleState() ? lockedIcon : unlockedIcon;
}

} // namespace ppf
