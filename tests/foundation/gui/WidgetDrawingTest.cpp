/*
 * Draws widgets with the product's look-and-feel and probes the result. Some tests render a whole
 * component, others call a single drawing method on an empty image, and the rest ask the
 * look-and-feel for fonts, shades or tooltip bounds without drawing. Expected colours come from
 * the palette, so the probes check which colour goes where rather than fixed numbers. A test that
 * gives a widget the fixture's look-and-feel takes it away again before it ends.
 */
#include "foundation/gui/Palette.h"
#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "tests/support/GuiTest.h"

namespace
{
const juce::Colour accent (Palette::accent);

// The image starts out fully transparent, so a pixel that draw leaves alone has alpha 0.
// maxAlphaIn relies on this to tell drawn from undrawn areas.
juce::Image drawInto (int w, int h, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// Returns the strongest alpha in the area, so 0 means that nothing visible was drawn there. Right
// and bottom edges are exclusive, as usual for JUCE rectangles.
int maxAlphaIn (const juce::Image& image, juce::Rectangle<int> area)
{
    int a = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            a = juce::jmax (a, (int) image.getPixelAt (x, y).getAlpha());
    return a;
}
} // namespace

class WidgetDrawingTest : public GuiTest
{
protected:
    SurroundReverbLookAndFeel lf { accent };
};

TEST_F (WidgetDrawingTest, ButtonBackgroundByState)
{
    const juce::Colour grey (Palette::grey);
    struct Case
    {
        const char* name;
        bool toggled;
        juce::Button::ButtonState state;
        juce::Colour fill;
    };
    // Hovering lightens and pressing darkens the base colour, which is the accent for a toggled
    // button and grey otherwise. The one exception is a toggled button under the mouse, which
    // keeps the plain accent.
    const Case cases[] {
        { "normal", false, juce::Button::buttonNormal, grey },
        // By 5/6, as pinned below.
        { "hovered", false, juce::Button::buttonOver, SurroundReverbLookAndFeel::lightened (grey, 0.8333333f) },
        { "pressed", false, juce::Button::buttonDown, SurroundReverbLookAndFeel::darkened (grey, 0.8333333f) },
        { "toggled, hovered: the accent stays", true, juce::Button::buttonOver, accent },
        { "toggled, pressed", true, juce::Button::buttonDown, SurroundReverbLookAndFeel::darkened (accent, 0.8333333f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button;
        button.setLookAndFeel (&lf);
        button.setSize (40, 20);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        // Sets the state directly, so no mouse events are needed.
        button.setState (c.state);
        const auto image = render (button, c.name);
        // The centre of the 40 x 20 button shows the fill, the middle of its left edge the
        // outline.
        EXPECT_TRUE (pixelIs (image, 20, 10, c.fill));
        EXPECT_TRUE (pixelIs (image, 0, 10, juce::Colour (Palette::outline), 1)) << "outline in the combo-box outline colour";
        button.setLookAndFeel (nullptr);
    }
}

TEST (WidgetDrawing, ButtonShadesByFiveSixths)
{
    // Each byte times 5/6, truncated: 0x19 -> 0x14, 0x8C -> 0x74, 0xFF -> 0xD4.
    EXPECT_EQ (SurroundReverbLookAndFeel::darkened (juce::Colour (0x19, 0x8C, 0xFF), 0.8333333f), juce::Colour (0x14, 0x74, 0xD4));
    // 0x50 is 80: 80 * 5/6 = 66.7, cut to 66 or 0x42. 0x58 is 88 and gives 73.3, cut to 73 or
    // 0x49.
    EXPECT_EQ (SurroundReverbLookAndFeel::darkened (juce::Colour (0x50, 0x54, 0x58), 0.8333333f), juce::Colour (0x42, 0x46, 0x49));
    // 255 - (255 - c) * 0.8333333, truncated.
    EXPECT_EQ (SurroundReverbLookAndFeel::lightened (juce::Colour (0x50, 0x54, 0x58), 0.8333333f), juce::Colour (0x6D, 0x70, 0x73));
}

TEST_F (WidgetDrawingTest, FontsFollowTheWidgetSize)
{
    juce::TextButton button;
    // A height of 0 falls back to JUCE's default font height instead of a font without size.
    EXPECT_EQ (lf.getTextButtonFont (button, 0).getHeight(), juce::Font().getHeight());
    // 85 % of 40 would be 34, so the limit of 13 applies. At height 10 the same share gives 8.5,
    // below the limit.
    EXPECT_EQ (lf.getTextButtonFont (button, 40).getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 10).getHeight(), 8.5f);

    juce::ComboBox box;
    EXPECT_EQ (lf.getComboBoxFont (box).getHeight(), juce::Font().getHeight()) << "0 x 0";
    box.setSize (100, 12);
    // The combo box uses the same share: 0.85 * 12 = 10.2. Its text box must get the same font.
    EXPECT_FLOAT_EQ (lf.getComboBoxFont (box).getHeight(), 10.2f);
    // createComboBoxTextBox hands its new label to the caller, so the test has to delete it.
    std::unique_ptr<juce::Label> text (lf.createComboBoxTextBox (box));
    EXPECT_FLOAT_EQ (text->getFont().getHeight(), 10.2f);
}

TEST_F (WidgetDrawingTest, ComboBoxArrowIsDimmedWhenDisabled)
{
    for (const bool enabled : { true, false })
    {
        juce::ComboBox box;
        box.setLookAndFeel (&lf);
        // With background and outline transparent and no item selected, the arrow is the only
        // thing left that can raise the alpha measured below.
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
        box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
        box.setSize (100, 24);
        box.setEnabled (enabled);
        const auto image = render (box, enabled ? "enabled" : "disabled");
        // The arrow at its natural size, one icon width from the right edge.
        const auto alpha = maxAlphaIn (image, { 70, 0, 30, 24 });
        // 0x66 is 102 of 255, so a disabled arrow is drawn at 40 % opacity.
        EXPECT_NEAR (alpha, enabled ? 0xff : 0x66, 2) << (enabled ? "enabled" : "disabled");
        // These last 8 px are part of the area measured above, so the arrow found there must lie
        // wholly to the left of them.
        EXPECT_EQ (maxAlphaIn (image, { 92, 0, 8, 24 }), 0) << "no arrow in the last icon width";
        box.setLookAndFeel (nullptr);
    }
}

TEST_F (WidgetDrawingTest, TooltipOpensAwayFromTheNearestCorner)
{
    const juce::Rectangle<int> area (0, 0, 1000, 800);
    struct Case
    {
        juce::Point<int> mouse;
        bool left, above;
    };
    // The centre of the area is (500, 400). The four mouse positions lie in its four quarters, and
    // the tip must open towards the centre both across and down.
    for (const auto& c : { Case { { 900, 700 }, true, true }, Case { { 100, 100 }, false, false },
                           Case { { 900, 100 }, true, false }, Case { { 100, 700 }, false, true } })
    {
        const auto r = lf.getTooltipBounds ("Selects the next preset", c.mouse, area);
        SCOPED_TRACE (c.mouse.toString() + " -> " + r.toString());
        EXPECT_GT (r.getWidth(), 10);
        EXPECT_GT (r.getHeight(), 10);
        // For the mouse at (900, 700) the tip's right edge lands at 888 and its bottom at 694. For
        // (100, 100) its top left corner is (124, 106).
        EXPECT_EQ (r.getX(), c.left ? c.mouse.x - (r.getWidth() + 12) : c.mouse.x + 24);
        EXPECT_EQ (r.getY(), c.above ? c.mouse.y - (r.getHeight() + 6) : c.mouse.y + 6);
    }
    // The mouse is far to the right of this small area, so the offset alone would leave the tip
    // outside; it is moved back until its right edge touches 40.
    EXPECT_EQ (lf.getTooltipBounds ("tip", { 995, 5 }, { 0, 0, 40, 40 }).getRight(), 40) << "kept inside the area";
}

TEST_F (WidgetDrawingTest, TooltipIsAFlatBoxWithABorder)
{
    const auto image = drawInto (120, 30, [this] (juce::Graphics& g) { lf.drawTooltip (g, "x", 120, 30); });
    keepImage (image, "tooltip");
    EXPECT_TRUE (pixelIs (image, 0, 15, juce::Colour (Palette::outline)));
    // The last column and row of the 120 x 30 image, which shows that the border is not cut off at
    // the far corner.
    EXPECT_TRUE (pixelIs (image, 119, 29, juce::Colour (Palette::outline)));
    EXPECT_TRUE (pixelIs (image, 100, 15, juce::Colour (Palette::grey)));
}

TEST_F (WidgetDrawingTest, TextEditorOutline)
{
    juce::TextEditor editor;
    editor.setLookAndFeel (&lf);
    editor.setSize (60, 20);
    // Calls the outline method alone, so the editor's own background and text cannot hide or
    // imitate the frame. The editor is captured by reference, so a later call sees its changed
    // state.
    const auto draw = [&] { return drawInto (60, 20, [&] (juce::Graphics& g) { lf.drawTextEditorOutline (g, 60, 20, editor); }); };

    const auto frame = draw();
    EXPECT_TRUE (pixelIs (frame, 0, 10, juce::Colour (Palette::outline)));
    EXPECT_TRUE (pixelIs (frame, 30, 0, juce::Colour (Palette::outline)));

    juce::Component parent;
    parent.addChildComponent (editor);
    // The editor's own enabled flag stays set; isEnabled is false for it because JUCE also asks
    // the parents.
    parent.setEnabled (false);
    const auto disabled = draw();
    EXPECT_EQ (maxAlphaIn (disabled, disabled.getBounds()), 0) << "nothing for an editor disabled through its parent";
    parent.removeChildComponent (&editor);
    editor.setLookAndFeel (nullptr);
}

TEST_F (WidgetDrawingTest, GalleryOfTheLook)
{
    // The standard widgets side by side on the window background: a picture to look at, with probes.
    juce::Component panel;
    // The children get no look-and-feel of their own: JUCE looks it up through the parent, so
    // setting it on the panel covers them all.
    panel.setLookAndFeel (&lf);
    panel.setSize (420, 200);
    juce::TextButton button ("Button"), toggled ("Toggled");
    toggled.setToggleState (true, juce::dontSendNotification);
    juce::ToggleButton tick ("Tooltips"), untick ("Labels");
    tick.setToggleState (true, juce::dontSendNotification);
    juce::ComboBox combo;
    combo.addItem ("Halls\\Big Hall", 1);
    combo.setSelectedId (1);
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setValue (0.7);
    juce::Slider fader (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    // The value is set before the range. It survives because a JUCE slider starts with a range of
    // 0 to 10.
    fader.setValue (3.0);
    fader.setRange (0.0, 10.0);
    juce::GroupComponent group ({}, "Room");
    juce::Label label ({}, "Decay");

    struct Placed
    {
        // A reference, since components cannot be copied while the loop below copies each entry.
        juce::Component& c;
        juce::Rectangle<int> r;
    };
    // Later children are painted in front of earlier ones. The group comes first because the knob
    // lies inside its bounds and would otherwise be covered by the group's panel.
    for (auto p : { Placed { group, { 250, 10, 160, 180 } }, Placed { button, { 10, 10, 90, 24 } },
                    Placed { toggled, { 110, 10, 90, 24 } }, Placed { tick, { 10, 44, 120, 24 } },
                    Placed { untick, { 130, 44, 110, 24 } }, Placed { combo, { 10, 78, 190, 24 } },
                    Placed { fader, { 10, 112, 230, 30 } }, Placed { knob, { 270, 50, 120, 120 } },
                    Placed { label, { 10, 150, 100, 24 } } })
    {
        panel.addAndMakeVisible (p.c);
        p.c.setBounds (p.r);
    }
    juce::Image image (juce::Image::ARGB, 420, 200, true);
    {
        juce::Graphics g (image);
        // The panel is a plain component that paints no background, so the window colour has to be
        // filled in before it.
        g.fillAll (lf.findColour (juce::ResizableWindow::backgroundColourId));
        panel.paintEntireComponent (g, false);
    }
    keepImage (image, "gallery");

    EXPECT_TRUE (pixelIs (image, 150, 30, accent)) << "toggled button";
    EXPECT_TRUE (pixelIs (image, 15, 50, accent)) << "ticked box";
    EXPECT_TRUE (pixelIs (image, 135, 50, juce::Colour (Palette::grey))) << "empty box";
    // The group starts at x = 250: 5 px in lies its panel, 1 px in its border.
    EXPECT_TRUE (pixelIs (image, 255, 100, juce::Colour (Palette::inset))) << "group panel";
    EXPECT_TRUE (pixelIs (image, 251, 100, juce::Colour (Palette::panel))) << "group border";
    EXPECT_EQ (label.getFont().getHeight(), 13.0f);
    panel.setLookAndFeel (nullptr);
}
