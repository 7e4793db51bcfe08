/*
 * Multiplies an image by a colour, pixel by pixel, on a separate copy.
 */
#include "editor/resources/TintImage.h"

juce::Image tintImage (const juce::Image& source, juce::Colour colour)
{
    // An invalid source gives an invalid image, not an error.
    if (! source.isValid())
        return {};

    auto copy = source.createCopy();
    const float r = colour.getFloatRed(), g = colour.getFloatGreen(), b = colour.getFloatBlue(), a = colour.getFloatAlpha();

    juce::Image::BitmapData data (copy, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto pixel = data.getPixelColour (x, y);
            // Alpha is multiplied too: a half transparent pixel with a half transparent colour
            // ends at a quarter.
            data.setPixelColour (x, y, juce::Colour::fromFloatRGBA (pixel.getFloatRed() * r, pixel.getFloatGreen() * g, pixel.getFloatBlue() * b, pixel.getFloatAlpha() * a));
        }

    return copy;
}
