#pragma once

#include "editor/resources/ScaledImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Texts, sizes and colours of the about box.
struct AboutPopupSettings
{
    ScaledImage logo;
    juce::String ownership;
    juce::String notice;
    int verticalMargin = 10;
    int horizontalMargin = 10;
    int width = 440;
    int height = 310;
    juce::Colour overlayColour { 0x9914181C };
    juce::Colour boxColour { 0xFF1F2327 };
    juce::Colour borderColour { 0xFF1C1F23 };
    juce::Colour textColour { 0xFFD2D2D2 };
    juce::DropShadow shadow { juce::Colour (0xFF000000), 10, {} };
};
