/*
 * Tints everything beneath with the window background colour at half opacity.
 */
#include "editor/overlays/BypassOverlay.h"

void BypassOverlay::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).withAlpha ((juce::uint8) 0x80));
}
