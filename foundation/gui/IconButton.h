#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A TextButton that shows a vector icon instead of text, coloured from the TextButton colour IDs
// of its toggle state, brighter (and optionally glowing) while the mouse is over it or presses it.
class IconButton : public juce::TextButton
{
public:
    struct Style
    {
        bool useButtonBackground = false; // draw the look-and-feel's button background under the icon
        int inset = 0;                    // pixels kept free between the bounds and the icon
        bool glowWhenHighlighted = false; // draw the glow around the icon while over or down
        bool fillWhenFocused = false;     // focus mark without background: fill (true) or outline (false)
    };

    IconButton (juce::Path iconPath, const Style& style);
    IconButton (const void* pathData, int pathDataSize, const Style& style);
    ~IconButton() override;

    const Style& getStyle() const noexcept { return style; }
    const juce::Path& getIconPath() const noexcept { return iconPath; }

    // Each colour byte moved a third of the way to white, alpha kept.
    static juce::Colour highlighted (juce::Colour iconColour);

protected:
    // Drawn here rather than in paint(): Button::paint also ends the pressed look of a keyboard click.
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Path iconPath;

private:
    Style style;
    juce::DropShadow glow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
