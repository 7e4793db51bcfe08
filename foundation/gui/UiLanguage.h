#pragma once

#include <string>

// The user-interface language of the loaded translation, which selects the editor's fonts.
// Message thread only: the current translation is read without its lock.

// "JP" for a Japanese translation, "CN" for a Chinese one, otherwise (also without one) "US".
std::string getUiLanguageCode();

// The default height of the user-interface font: 16 for "JP", 17 for "CN", 13 otherwise.
float getFontHeightForLanguage();
