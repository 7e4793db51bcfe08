#pragma once

#include "foundation/gui/IconButton.h"
#include "foundation/gui/attachments/ParameterLockButton.h"
#include "foundation/ppf/Bundle.h"

namespace ppf
{
// A lock button drawn as a closed or an open padlock in the locked or unlocked colour.
class ParameterLockIconButton : public ParameterLockButton<IconButton>
{
public:
    ParameterLockIconButton (Bundle& bundle, juce::StringRef parameterID, const IconButton::Style& buttonStyle,
                             juce::Colour lockedColour, juce::Colour unlockedColour);
    ~ParameterLockIconButton() override;

    void buttonStateChanged() override;

private:
    void showIconForState();

    juce::Path lockedIcon;
    juce::Path unlockedIcon;

    JUCE_DECLARE_NON_COPYABLE (ParameterLockIconButton)
};

} // namespace ppf
