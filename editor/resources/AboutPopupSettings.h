/*
 * Plain data for the about box: sizes and colours have defaults, so a caller has to fill in only
 * the logo and the two texts.
 */
#pragma once

#include "editor/resources/ScaledImage.h"
#include "foundation/gui/Palette.h"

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
    juce::Colour overlayColour { Palette::aboutOverlay };
    juce::Colour boxColour { Palette::panel };
    juce::Colour borderColour { Palette::outline };
    juce::Colour textColour { Palette::text };
    // Radius 10 without an offset, so the shadow spreads evenly on all sides.
    juce::DropShadow shadow { juce::Colour (Palette::aboutShadow), 10, {} };
};
