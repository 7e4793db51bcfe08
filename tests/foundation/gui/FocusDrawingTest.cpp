/*
 * Gives controls the keyboard focus in a real window, takes a picture of each and checks single
 * pixels for the focus mark. The look-and-feel is set on the window and reaches the control inside
 * it by inheritance. Pixel positions are relative to the control, since only its own area is
 * pictured.
 */
#include "foundation/gui/IconButton.h"
#include "foundation/gui/Palette.h"
#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "tests/support/GuiTest.h"

namespace
{
juce::Path square()
{
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    return p;
}

// Fills the whole button: any mark on its edge would be the button's own.
struct FlatBackgroundLookAndFeel : juce::LookAndFeel_V4
{
    // Leaves out any focus drawing and ignores the hover and press flags, so the edge shows the
    // plain background colour unless the button itself adds a mark.
    void drawButtonBackground (juce::Graphics& g, juce::Button&, const juce::Colour& c, bool, bool) override { g.fillAll (c); }
};
} // namespace

class FocusDrawingTest : public DesktopGuiTest
{
protected:
    // The button inside a window, focused; returns its picture.
    juce::Image renderFocused (juce::Component& content, juce::Component& focused, const juce::String& name)
    {
        // The order matters: JUCE gives keyboard focus only to a component that is showing, and
        // the system may grant it later, hence the wait before the picture is taken.
        showOnDesktop (content);
        focused.grabKeyboardFocus();
        pumpUntil ([&] { return focused.hasKeyboardFocus (true); }, 2000);
        // An EXPECT because googletest's ASSERT macros return without a value, which a function
        // returning an image does not allow. Passing true also accepts focus held by a child
        // component.
        EXPECT_TRUE (focused.hasKeyboardFocus (true)) << "the window did not get the keyboard focus: " << name;
        return focused.createComponentSnapshot (focused.getLocalBounds());
    }

    SurroundReverbLookAndFeel lookAndFeel { juce::Colour (Palette::accent) };
};

TEST_F (FocusDrawingTest, IconButtonFocusMark)
{
    FlatBackgroundLookAndFeel flat;
    juce::LookAndFeel_V4 noFocusColour;
    // Replaces the focus colour that LookAndFeel_V4 brings with it, so that the button has to fall
    // back to its icon colour.
    noFocusColour.setColour (juce::ComboBox::focusedOutlineColourId, juce::Colour (Palette::unset));
    // Two colours different from each other and from the white focus colour, so a pixel tells
    // which of the three was drawn.
    const juce::Colour icon (0xff505458), background (0xff102030);

    struct Case
    {
        const char* name;
        juce::LookAndFeel* lookAndFeel;
        IconButton::Style style;
        juce::Colour edge;
    };
    const Case cases[] {
        { "background: no mark of its own", &flat, { true, 5, false, false }, background },
        { "outline in the focus colour", &lookAndFeel, { false, 5, false, false }, juce::Colours::white },
        { "outline in the icon colour without a focus colour", &noFocusColour, { false, 5, false, false }, icon },
        { "fill in the icon colour", &lookAndFeel, { false, 5, false, true }, icon },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component window;
        window.setSize (60, 60);
        window.setLookAndFeel (c.lookAndFeel);
        IconButton button (square(), c.style);
        button.setColour (juce::TextButton::textColourOffId, icon);
        button.setColour (juce::TextButton::buttonColourId, background);
        button.setWantsKeyboardFocus (true);
        button.setBounds (10, 10, 30, 30);
        window.addAndMakeVisible (button);

        const auto image = renderFocused (window, button, c.name);
        keepImage (image, c.name);
        // The middle of the left edge of a 30 x 30 button, away from the corners, where an outline
        // could be rounded.
        EXPECT_TRUE (pixelIs (image, 0, 15, c.edge));
        // The fill takes the icon's colour, so the icon would vanish in it unless it changed to
        // the focus colour. The centre pixel lies within the square icon.
        if (c.style.fillWhenFocused)
        {
            EXPECT_TRUE (pixelIs (image, 15, 15, juce::Colours::white)) << "the icon in the focus colour";
        }
        window.setLookAndFeel (nullptr);
    }
}

TEST_F (FocusDrawingTest, FocusedButtonBackgroundAndComboBoxShowTheFocusColour)
{
    juce::Component window;
    window.setSize (200, 60);
    window.setLookAndFeel (&lookAndFeel);
    juce::TextButton button;
    button.setBounds (10, 10, 60, 24);
    juce::ComboBox box;
    box.setBounds (100, 10, 80, 24);
    window.addAndMakeVisible (button);
    window.addAndMakeVisible (box);

    const auto buttonImage = renderFocused (window, button, "button");
    keepImage (buttonImage, "button");
    EXPECT_TRUE (pixelIs (buttonImage, 0, 12, juce::Colours::white, 8));

    // Moves the focus from the button to the box in the same window. Both are 24 high, so row 12
    // is the middle of the left edge for each.
    const auto boxImage = renderFocused (window, box, "combo");
    keepImage (boxImage, "combo");
    EXPECT_TRUE (pixelIs (boxImage, 0, 12, juce::Colours::white, 8));
    window.setLookAndFeel (nullptr);
}
