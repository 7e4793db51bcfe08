#pragma once

#include <juce_graphics/juce_graphics.h>

// A copy of source with every channel multiplied by the colour's; the source (often an
// ImageCache entry) is never written.
juce::Image tintImage (const juce::Image& source, juce::Colour colour);
