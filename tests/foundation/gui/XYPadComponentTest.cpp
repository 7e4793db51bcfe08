/*
 * Exercises the pad and its handles on a 200 by 100 pad that holds one 10 by 10 handle. The pad
 * owns that handle, and the fixture keeps a raw pointer to it for the tests to act on. The mouse
 * tests describe a gesture in pad coordinates, let Drag turn each point into an event in handle
 * coordinates, pass it straight to the handle, and read back the handle's centre. The drawing test
 * renders the whole pad and checks single pixels.
 */
#include "foundation/gui/ExtendedBoundsConstrainer.h"
#include "foundation/gui/XYPadComponent.h"
#include "tests/support/GuiTest.h"

namespace
{
struct CountingHandle : XYPadComponent::Handle
{
    int resizes = 0;
    void resized() override
    {
        ++resizes;
        Handle::resized();
    }
    // Calls the base resized() and not the override, so swapping the constrainer leaves the count
    // in resizes alone.
    void confineTo (juce::Rectangle<int> area)
    {
        constrainer = std::make_unique<ExtendedBoundsConstrainer> (area);
        Handle::resized();
    }
};

// Drives a handle as a mouse in the pad's coordinates would.
struct Drag
{
    XYPadComponent::Handle& handle;
    // Where the button went down, in the handle's own coordinates. It stays the same for the whole
    // gesture, however far the handle moves.
    juce::Point<float> downInHandle;

    juce::MouseEvent at (juce::Point<float> inPad, bool dragged) const
    {
        // The handle moves between events, so its position is read afresh each time. With the
        // top-left at (95, 45), pad point (100, 50) becomes (5, 5); once the handle has moved to x
        // 195, pad x 300 becomes 105.
        const auto local = inPad - handle.getPosition().toFloat();
        return GuiTestAccess::event (handle, local, downInHandle, dragged);
    }

    // Derives from GuiTest to reach mouseEvent from outside a fixture. The function is static, so
    // no test object has to exist.
    struct GuiTestAccess : GuiTest
    {
        static juce::MouseEvent event (juce::Component& c, juce::Point<float> p, juce::Point<float> d, bool dragged)
        {
            return mouseEvent (c, p, d, dragged);
        }
    };
};
} // namespace

class XYPadComponentTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        pad.setSize (200, 100);
        auto h = std::make_unique<CountingHandle>();
        // Taken before the move, because h is empty afterwards.
        handle = h.get();
        handle->setSize (10, 10);
        pad.addHandle (std::move (h));
    }

    XYPadComponent pad;
    CountingHandle* handle = nullptr;
};

TEST_F (XYPadComponentTest, NormalisedPositionOfTheCentre)
{
    struct Case
    {
        juce::Point<int> centre;
        float x, y;
    };
    // The vertical value runs upwards, from 0 at the bottom to 1 at the top: a centre at y 25 of
    // 100 gives 0.75. It is the centre that counts, so a handle at 0 or 1 hangs half over the
    // edge.
    const Case cases[] {
        { { 100, 0 }, 0.5f, 1.0f },   // top edge
        { { 100, 100 }, 0.5f, 0.0f }, // bottom edge
        { { 0, 50 }, 0.0f, 0.5f },    // left edge
        { { 200, 25 }, 1.0f, 0.75f },
    };
    for (const auto& c : cases)
    {
        handle->setCentrePosition (c.centre);
        EXPECT_FLOAT_EQ (handle->getNormalisedX(), c.x) << c.centre.toString();
        EXPECT_FLOAT_EQ (handle->getNormalisedY(), c.y) << c.centre.toString();
    }
    // Without an area there is nothing to divide by, and both values must be exactly 0.
    pad.setSize (0, 0);
    EXPECT_EQ (handle->getNormalisedX(), 0.0f);
    EXPECT_EQ (handle->getNormalisedY(), 0.0f);
}

TEST_F (XYPadComponentTest, AddingAHandleTwiceKeepsOneAtTheFront)
{
    pad.addHandle (std::make_unique<XYPadComponent::Handle>());
    pad.addHandle (std::unique_ptr<XYPadComponent::Handle> (handle));
    EXPECT_EQ (pad.getNumHandles(), 2);
    EXPECT_EQ (pad.getChildComponent (pad.getNumChildComponents() - 1), pad.getHandle (1))
        << "the newest handle is at the front of the z-order";
    EXPECT_TRUE (handle->isVisible());
}

TEST_F (XYPadComponentTest, TurningBackFromALimitMovesAtOnce)
{
    handle->setCentrePosition (100, 50);
    Drag drag { *handle, { 5.0f, 5.0f } };
    handle->mouseDown (drag.at ({ 100.0f, 50.0f }, false));
    EXPECT_EQ (handle->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));

    handle->mouseDrag (drag.at ({ 260.0f, 50.0f }, true));
    EXPECT_EQ (handle->getBounds().getCentreX(), 200) << "stopped with its centre on the right edge";
    handle->mouseDrag (drag.at ({ 300.0f, 50.0f }, true));
    EXPECT_EQ (handle->getBounds().getCentreX(), 200);

    // The pointer is still 99 px beyond the edge, yet the handle leaves the limit at once. The
    // overshoot gathered on the way out must not have to be undone first.
    handle->mouseDrag (drag.at ({ 299.0f, 50.0f }, true));
    EXPECT_EQ (handle->getBounds().getCentreX(), 199) << "one pixel back moves one pixel";
    handle->mouseDrag (drag.at ({ 289.0f, 60.0f }, true));
    EXPECT_EQ (handle->getBounds().getCentre(), juce::Point<int> (189, 60));

    handle->mouseUp (drag.at ({ 289.0f, 60.0f }, true));
    EXPECT_EQ (handle->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (XYPadComponentTest, AllowedAreaOfZeroWidthPinsTheCentre)
{
    // The area limits the centre: x can only be 50, while y stays free from 0 to 100.
    handle->confineTo ({ 50, 0, 0, 100 });
    handle->setCentrePosition (50, 50);
    Drag drag { *handle, { 5.0f, 5.0f } };
    handle->mouseDown (drag.at ({ 50.0f, 50.0f }, false));
    handle->mouseDrag (drag.at ({ 120.0f, 80.0f }, true));
    EXPECT_EQ (handle->getBounds().getCentre(), juce::Point<int> (50, 80));
    handle->mouseDrag (drag.at ({ 120.0f, 180.0f }, true));
    EXPECT_EQ (handle->getBounds().getCentre(), juce::Point<int> (50, 100));
}

TEST_F (XYPadComponentTest, ResizingThePadResizesEveryHandle)
{
    // Counted from here because SetUp has already sized the handle. Both new pad sizes differ from
    // the one before, so each has to reach the handle.
    const auto before = handle->resizes;
    pad.setSize (300, 150);
    pad.setSize (200, 100);
    EXPECT_EQ (handle->resizes, before + 2);
    EXPECT_EQ (handle->getWidth(), 10) << "the pad does not size its handles";
}

TEST_F (XYPadComponentTest, PlainDrawingWithoutThePadMethods)
{
    // This look-and-feel knows nothing of the pad, so the components have to draw themselves in
    // their own colours. It is a local that dies before the fixture's pad, which is why the pad
    // lets go of it at the end.
    juce::LookAndFeel_V4 plain;
    pad.setLookAndFeel (&plain);
    const juce::Colour background (0xff203040), frame (0xff00ff00), fill (0xff0000ff), highlight (0xffffff00);
    pad.setColour (XYPadComponent::backgroundColourId, background);
    pad.setColour (XYPadComponent::frameColourId, frame);
    handle->setColour (XYPadComponent::handleColourId, fill);
    handle->setColour (XYPadComponent::handleHighlightColourId, highlight);
    handle->setBounds (90, 40, 20, 20);

    const auto image = render (pad);
    EXPECT_TRUE (pixelIs (image, 0, 20, frame));
    EXPECT_TRUE (pixelIs (image, 199, 20, frame));
    EXPECT_TRUE (pixelIs (image, 50, 99, frame)) << "the frame is drawn over the handles";
    EXPECT_TRUE (pixelIs (image, 5, 20, background));
    EXPECT_TRUE (pixelIs (image, 100, 50, fill));
    EXPECT_TRUE (pixelIs (image, 90, 41, background)) << "a circle, inset by 1 px";
    // The circle starts at x 91, so this pixel lies on its outline. The fill has no red and the
    // background only 0x20, so a red above 0x60 has to come from the highlight.
    const auto rim = image.getPixelAt (91, 50);
    EXPECT_GT (rim.getRed(), 0x60) << "outlined in the highlight colour: " << describePixel (image, 91, 50);
    pad.setLookAndFeel (nullptr);
}
