/*
 * Paints a button whose face is a vector path: colours come from the toggle state, may be swapped
 * for the focus mark, and are brightened last. The path is fitted to the bounds again at paint
 * time.
 */
#include "IconButton.h"

#include "Palette.h"

namespace
{
juce::Path loadPath (const void* data, int size)
{
    juce::Path p;
    if (data != nullptr && size > 0)
        p.loadPathFromData (data, (size_t) size);
    return p;
}
} // namespace

IconButton::IconButton (juce::Path path, const Style& s)
    : juce::TextButton (juce::String()), iconPath (std::move (path)), style (s)
{
    // The focus mark in paintButton needs this switched on again by the owner.
    setWantsKeyboardFocus (false);
}

IconButton::IconButton (const void* pathData, int pathDataSize, const Style& s)
    : IconButton (loadPath (pathData, pathDataSize), s)
{
}

IconButton::~IconButton() = default;

juce::Colour IconButton::highlighted (juce::Colour c)
{
    // The cast truncates: 80 becomes 255 - 175 * 2/3 = 138.
    const auto lighten = [] (juce::uint8 v) { return (juce::uint8) (int) (255.0f - (float) (255 - v) * 0.6666667f); };
    return juce::Colour (lighten (c.getRed()), lighten (c.getGreen()), lighten (c.getBlue()), c.getAlpha());
}

void IconButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const bool on = getToggleState();
    auto background = findColour (on ? buttonOnColourId : buttonColourId);
    auto icon = findColour (on ? textColourOnId : textColourOffId);

    if (style.useButtonBackground)
    {
        // Keyboard focus, if any, is the look-and-feel's to show inside the background.
        getLookAndFeel().drawButtonBackground (g, *this, background, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    }
    else if (isEnabled() && getWantsKeyboardFocus() && hasKeyboardFocus (false))
    {
        const auto focus = findColour (juce::ComboBox::focusedOutlineColourId);
        // An opaque black focus colour therefore counts as not set.
        const bool hasFocusColour = focus != juce::Colour (Palette::unset);

        if (style.fillWhenFocused)
        {
            g.setColour (icon);
            g.fillRect (getLocalBounds());
            // The rectangle just took the icon's colour, so the icon needs another one to stay
            // visible.
            icon = hasFocusColour ? focus : background;
        }
        else
        {
            g.setColour (hasFocusColour ? focus : icon);
            g.drawRect (0, 0, getWidth(), getHeight(), 1);
        }
    }

    const auto p = (float) style.inset;
    const auto w = juce::jmax (0.0f, (float) getWidth() - 2.0f * p);
    const auto h = juce::jmax (0.0f, (float) getHeight() - 2.0f * p);
    // This changes the stored path itself, so getIconPath returns it as last painted. The fit
    // keeps proportions, and a zero width or height leaves the path as it was.
    iconPath.applyTransform (iconPath.getTransformToScaleToFit (p, p, w, h, true, juce::Justification::centred));

    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
    {
        const auto bright = highlighted (icon);
        g.setColour (bright);
        if (style.glowWhenHighlighted)
        {
            glow.colour = bright;
            glow.drawForPath (g, iconPath);
            // Drawing the glow changes the context's colour, so it is set again for the icon.
            g.setColour (bright);
        }
    }
    else
    {
        g.setColour (icon);
    }

    g.fillPath (iconPath);
}
