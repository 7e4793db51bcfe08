/*
 * Checks how the look-and-feel paints pads and handles by reading single pixels. Handles are drawn
 * without a pad: drawHandle calls the drawing method on a transparent image of the handle's size,
 * so the alpha of a pixel tells whether anything was painted there. Pads are rendered whole
 * through render. In both cases the look-and-feel is set before drawing and taken off again
 * afterwards.
 */
#include "foundation/gui/Palette.h"
#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "tests/support/GuiTest.h"

namespace
{
const juce::Colour accent (Palette::accent);

struct ShapedHandle : XYPadComponent::Handle
{
    explicit ShapedHandle (int s) { shape = s; }
};
} // namespace

class XYPadDrawingTest : public GuiTest
{
protected:
    // The handle needs its size beforehand, because the image takes its width and height from it.
    juce::Image drawHandle (XYPadComponent::Handle& handle, bool pressed, const juce::String& name)
    {
        handle.setLookAndFeel (&lf); // on a pad, inherited from it
        juce::Image image (juce::Image::ARGB, handle.getWidth(), handle.getHeight(), true);
        {
            // The inner scope ends the graphics context before the image is kept and returned.
            juce::Graphics g (image);
            lf.drawXYPadHandle (g, handle, handle.getShape(), pressed);
        }
        keepImage (image, name);
        handle.setLookAndFeel (nullptr);
        return image;
    }

    SurroundReverbLookAndFeel lf { accent };
};

TEST_F (XYPadDrawingTest, DotHandlePressedAndReleased)
{
    ShapedHandle handle (XYPadComponent::Handle::dot);
    handle.setSize (24, 24);

    const auto released = drawHandle (handle, false, "released");
    EXPECT_TRUE (pixelIs (released, 12, 12, accent));
    const auto rim = released.getPixelAt (3, 12); // the 1 px outline at the inner area's edge
    EXPECT_GT (rim.getRed(), 0x50) << describePixel (released, 3, 12);
    EXPECT_LT (rim.getRed(), 0xe0) << "light grey over the accent";
    // The image starts out transparent and this pixel lies outside the inner area that begins at x
    // 3, so any alpha here belongs to the shadow.
    EXPECT_GT (released.getPixelAt (1, 12).getAlpha(), 0) << "the drop shadow around it";

    const auto pressed = drawHandle (handle, true, "pressed");
    EXPECT_TRUE (pixelIs (pressed, 12, 12, juce::Colours::white));
    // The white fill reaches the rim. The bounds for the two states, below 0xe0 and above 0xf0, do
    // not overlap, so one cannot pass for the other.
    EXPECT_GT (pressed.getPixelAt (3, 12).getRed(), 0xf0) << "no outline: " << describePixel (pressed, 3, 12);
    EXPECT_GT (pressed.getPixelAt (1, 12).getAlpha(), 0);
}

TEST_F (XYPadDrawingTest, HandleColourSetOnTheHandleWins)
{
    ShapedHandle handle (XYPadComponent::Handle::dot);
    handle.setSize (24, 24);
    // A colour set on the handle itself goes before the accent that the look-and-feel would
    // supply.
    handle.setColour (XYPadComponent::handleColourId, juce::Colours::green);
    EXPECT_TRUE (pixelIs (drawHandle (handle, false, "green"), 12, 12, juce::Colours::green));

    // The pad's own colours never replace the look-and-feel's.
    XYPadComponent pad;
    pad.setLookAndFeel (&lf);
    pad.setColour (XYPadComponent::backgroundColourId, juce::Colours::red);
    pad.setSize (100, 60);
    const auto image = render (pad);
    EXPECT_TRUE (pixelIs (image, 50, 30, juce::Colour (Palette::panel)));
    pad.setLookAndFeel (nullptr);
}

TEST_F (XYPadDrawingTest, LineHandlesDrawDashesAndArrows)
{
    ShapedHandle vertical (XYPadComponent::Handle::verticalLine);
    // The 3 px margin on each side leaves an inner area of 24 by 100. Its middle is at x 15 and
    // its top fifth is 20 px high, which puts the arrows at x 6 to 12 and 21 to 27, y 10 to 16.
    vertical.setSize (30, 106);
    const auto v = drawHandle (vertical, false, "vertical");
    // Dashes of 6 along x = 12 + 3 = 15: drawn at y 0..6, free at 6..12.
    EXPECT_GT (v.getPixelAt (15, 3).getAlpha(), 0x80);
    EXPECT_EQ (v.getPixelAt (15, 9).getAlpha(), 0);
    // Arrows centred in the halves of the top fifth: x 3 + 3.0..9.0 and 18.0..24.0, y 3 + 7.0..13.0.
    EXPECT_GT (v.getPixelAt (8, 13).getAlpha(), 0) << "left arrow";
    EXPECT_GT (v.getPixelAt (22, 13).getAlpha(), 0) << "right arrow";
    // Beside the line and far below the arrows, so nothing may be painted.
    EXPECT_EQ (v.getPixelAt (8, 60).getAlpha(), 0);

    ShapedHandle horizontal (XYPadComponent::Handle::horizontalLine);
    horizontal.setSize (106, 30);
    const auto h = drawHandle (horizontal, false, "horizontal");
    // The pattern repeats every 10 px: x 2 is in the first dash, 7 in the gap and 12 in the second
    // dash.
    EXPECT_GT (h.getPixelAt (2, 15).getAlpha(), 0x80) << "dashes of 5";
    EXPECT_EQ (h.getPixelAt (7, 15).getAlpha(), 0);
    EXPECT_EQ (h.getPixelAt (12, 15).getAlpha(), h.getPixelAt (2, 15).getAlpha());
    // The line is translucent, so the expected grey takes its alpha from the pixel itself, and the
    // tolerance of 2 absorbs rounding in the colour channels.
    EXPECT_TRUE (pixelIs (h, 2, 15, juce::Colours::lightgrey.withAlpha (h.getPixelAt (2, 15).getAlpha()), 2));
}

TEST_F (XYPadDrawingTest, PadBackgroundAndOverlay)
{
    XYPadComponent pad;
    pad.setLookAndFeel (&lf);
    pad.setSize (120, 80);
    const auto image = render (pad);
    EXPECT_TRUE (pixelIs (image, 60, 40, juce::Colour (Palette::panel)));
    // The frame: the window background lightened by 1/1.05, 1.5 px wide over the pad's edge.
    const auto frame = SurroundReverbLookAndFeel::lightened (juce::Colour (Palette::background), 0.952381f);
    EXPECT_TRUE (pixelIs (image, 0, 40, frame, 12));
    EXPECT_TRUE (pixelIs (image, 3, 3, juce::Colour (Palette::panel), 20)) << "rounded corner, 3 px";
    pad.setLookAndFeel (nullptr);
}
