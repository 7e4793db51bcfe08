#pragma once

#include <juce_graphics/juce_graphics.h>

// An image with the number of its pixels per displayed unit.
struct ScaledImage
{
    float scale = 1.0f;
    juce::Image image;
};
