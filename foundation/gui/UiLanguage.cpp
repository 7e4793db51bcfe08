/*
 * Turns the language name of JUCE's current translation into a short code, and that code into a
 * font height.
 */
#include "UiLanguage.h"

#include <juce_core/juce_core.h>

std::string getUiLanguageCode()
{
    const auto* mappings = juce::LocalisedStrings::getCurrentMappings();
    if (mappings == nullptr)
        return "US";

    const auto language = mappings->getLanguageName();
    if (language.equalsIgnoreCase ("Japanese"))
        return "JP";
    if (language.equalsIgnoreCase ("Chinese"))
        return "CN";
    return "US";
}

float getFontHeightForLanguage()
{
    const juce::String code (getUiLanguageCode());
    if (code.equalsIgnoreCase ("JP"))
        return 16.0f;
    if (code.equalsIgnoreCase ("CN"))
        return 17.0f;
    // A translation into a third language arrives here as "US" too.
    return 13.0f;
}
