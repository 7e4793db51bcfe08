/*
 * Compares each view colour with the accent or grey it is built from, by full ARGB value, so a
 * changed base colour that was not carried over to a derived constant fails here.
 */
#include "foundation/gui/Palette.h"

#include <gtest/gtest.h>

TEST (Palette, ViewColoursAreTheAccentAndGreyWithTheirAlphaBytes)
{
    const juce::Colour accent (Palette::accent), grey (Palette::grey);
    // withAlpha replaces the alpha byte and keeps red, green and blue: 0x80 makes grey 128/255
    // opaque.
    const std::pair<juce::Colour, juce::Colour> colours[] = {
        { accentColour, accent },
        { impulseResponseColour, accent },
        { waveformInputColour, grey.withAlpha ((juce::uint8) 0x80) },
        { waveformInputFillColour, grey.withAlpha ((juce::uint8) 0x4C) },
        { waveformOutputColour, accent.withAlpha ((juce::uint8) 0x80) },
        { waveformOutputFillColour, accent.withAlpha ((juce::uint8) 0x1A) },
        { spectrumInputColour, grey.withAlpha ((juce::uint8) 0x80) },
        { spectrumOutputColour, accent.withAlpha ((juce::uint8) 0xB2) },
        { meterColour, accent },
    };
    for (const auto& [colour, expected] : colours)
        EXPECT_EQ (colour.getARGB(), expected.getARGB()) << expected.toDisplayString (true);

    // Both overlays share the background's RGB and differ in their alpha.
    EXPECT_EQ (Palette::tutorialCoverBottom, juce::Colour (Palette::background).withAlpha ((juce::uint8) 0xE6).getARGB());
    EXPECT_EQ (Palette::aboutOverlay, juce::Colour (Palette::background).withAlpha ((juce::uint8) 0x99).getARGB());
}
