#pragma once

#include <juce_core/juce_core.h>

namespace ppf
{
// A definition's description lines as one tooltip text.
inline juce::String descriptionTooltip (const juce::StringArray& description)
{
    return description.joinIntoString ("\n").trim();
}

} // namespace ppf
