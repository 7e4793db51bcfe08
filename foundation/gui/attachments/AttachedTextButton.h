#pragma once

#include "foundation/gui/attachments/AttachedButton.h"

namespace ppf
{
// A text button on a parameter: a toggle showing the Bool parameter's text for its state.
template <typename ButtonType = juce::TextButton>
class AttachedTextButton : public AttachedButton<ButtonType>
{
public:
    AttachedTextButton (Bundle& bundle, juce::StringRef parameterID)
        : AttachedButton<ButtonType> (bundle, parameterID)
    {
    }
};

} // namespace ppf
