/*
 * Renders IconButton into images and checks single pixels, the bounds of the fitted icon and the
 * button state. The cases cover the colours for toggle state and highlight, the fit that keeps the
 * icon's proportions, buttons too small for their inset, and the short pressed look after a click
 * by key. Each test builds its own buttons, and the colours are set on the button itself.
 */
#include "foundation/gui/IconButton.h"
#include "foundation/gui/Palette.h"
#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "tests/support/GuiTest.h"

namespace
{
juce::Path square (float size)
{
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, size, size);
    return p;
}

// Four different opaque colours, so one pixel is enough to tell icon from background and off from
// on.
const juce::Colour offIcon (0xff505458), onIcon (0xffff8000), offBack (0xff102030), onBack (0xff304050);

// IconButton takes its colours from the ids of juce::TextButton: the text colours paint the icon,
// the button colours the background.
void colourButton (IconButton& b)
{
    b.setColour (juce::TextButton::textColourOffId, offIcon);
    b.setColour (juce::TextButton::textColourOnId, onIcon);
    b.setColour (juce::TextButton::buttonColourId, offBack);
    b.setColour (juce::TextButton::buttonOnColourId, onBack);
}
} // namespace

class IconButtonTest : public GuiTest
{
protected:
    // Owned by the fixture, so it outlives the buttons that a test body creates.
    SurroundReverbLookAndFeel lookAndFeel { juce::Colour (Palette::accent) };
};

TEST_F (IconButtonTest, ColoursFollowToggleStateAndHighlight)
{
    struct Case
    {
        bool toggled;
        juce::Button::ButtonState state;
        juce::Colour icon, background;
    };
    const Case cases[] {
        { false, juce::Button::buttonNormal, offIcon, offBack },
        { true, juce::Button::buttonNormal, onIcon, onBack },
        // A third of the way to white in single precision, truncated: 0x50 -> 0x8A, 0x54 -> 0x8D, 0x58 -> 0x8F;
        // 0x00 -> 0x55, because 255 * 0.6666667f rounds to 170.0f.
        { false, juce::Button::buttonOver, juce::Colour (0xff8a8d8f), SurroundReverbLookAndFeel::lightened (offBack, 0.8333333f) },
        { true, juce::Button::buttonDown, juce::Colour (0xffffaa55), SurroundReverbLookAndFeel::darkened (onBack, 0.8333333f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.toggled ? "on, " : "off, ") + juce::String ((int) c.state));
        IconButton button (square (10.0f), { true, 10, false, false });
        button.setLookAndFeel (&lookAndFeel);
        colourButton (button);
        button.setSize (40, 40);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setState (c.state);
        const auto image = render (button);
        // An inset of 10 in a 40 pixel button puts the square icon at 10 to 30 in both directions,
        // so (20, 20) is icon and (5, 5) is background.
        EXPECT_TRUE (pixelIs (image, 20, 20, c.icon));
        EXPECT_TRUE (pixelIs (image, 5, 5, c.background));
        button.setLookAndFeel (nullptr);
    }
    EXPECT_EQ (IconButton::highlighted (juce::Colour (0x80505458)), juce::Colour (0x808a8d8f)) << "alpha is kept";
}

TEST_F (IconButtonTest, IconKeepsItsAspectRatioCentred)
{
    juce::Path wide;
    wide.addRectangle (0.0f, 0.0f, 20.0f, 10.0f);
    IconButton button (wide, { false, 4, false, false });
    colourButton (button);
    button.setSize (48, 48);
    const auto image = render (button);
    // Fitted into (4, 4, 40, 40): 40 x 20, centred vertically at y 14..34.
    EXPECT_EQ (button.getIconPath().getBounds(), juce::Rectangle<float> (4.0f, 14.0f, 40.0f, 20.0f));
    EXPECT_TRUE (pixelIs (image, 24, 15, offIcon));
    // y 12 is inside the inset area, which starts at 4, but above the icon, which starts at 14. It
    // stays transparent because this style paints no background.
    EXPECT_TRUE (pixelIs (image, 24, 12, juce::Colours::transparentBlack));
    // x 5 is just inside the left edge at 4, so the icon uses the full width and is not merely
    // centred at its own size.
    EXPECT_TRUE (pixelIs (image, 5, 24, offIcon));
}

TEST_F (IconButtonTest, ButtonNoLargerThanTwiceItsInsetLeavesTheIconUnscaled)
{
    juce::Path icon;
    icon.addRectangle (2.0f, 3.0f, 5.0f, 6.0f);
    // An inset of 8 takes 16 from each dimension. The three sizes leave a width of 0, a height of
    // -6, and -4 both ways, so the zero and the negative case are both covered.
    for (const auto& size : { juce::Point<int> (16, 40), { 40, 10 }, { 12, 12 } })
    {
        IconButton button (icon, { false, 8, false, false });
        button.setSize (size.x, size.y);
        render (button);
        EXPECT_EQ (button.getIconPath().getBounds(), icon.getBounds()) << size.toString();
    }
}

TEST_F (IconButtonTest, ReturnKeyClickIsNotLeftDrawnPressed)
{
    IconButton button (square (10.0f), { false, 0, false, false });
    colourButton (button);
    button.setSize (20, 20);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    EXPECT_FALSE (button.getWantsKeyboardFocus());
    // Called through juce::Component, where keyPressed is public; juce::Button declares its
    // override protected.
    EXPECT_TRUE (static_cast<juce::Component&> (button).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // The click is delivered through the message loop, not inside keyPressed, so the loop has to
    // run before the pressed state can be checked.
    ASSERT_TRUE (pumpUntil ([&] { return clicks == 1; }));
    EXPECT_EQ (button.getState(), juce::Button::buttonDown);
    // This render is also the first paint of the pressed button, which the release below depends
    // on.
    EXPECT_TRUE (pixelIs (render (button, "flashed"), 10, 10, IconButton::highlighted (offIcon)));

    // The flash ends after the first paint.
    EXPECT_TRUE (pumpUntil ([&] { return button.getState() == juce::Button::buttonNormal; }, 1000));
    EXPECT_TRUE (pixelIs (render (button, "released"), 10, 10, offIcon));
}
