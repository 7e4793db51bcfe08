/*
 * Drives handles on a pad with hand-made mouse events and checks three things against each other:
 * the handle's pixel, the parameter's value and what the host was told. The fixture's press,
 * dragTo and release feed the handle directly, so its writes can be checked at once. Moves that
 * start at the parameter come back through the message loop, so those checks pump first. Pads are
 * 200 x 100 unless a test says otherwise, which makes one pixel across worth 0.005 of mix.
 */
#include "foundation/gui/Palette.h"
#include "tests/foundation/gui/AttachmentTestSupport.h"

#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "foundation/gui/attachments/AttachedHandle.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace attachtest;
using ppf::AttachedHandle;

namespace
{
constexpr int padWidth = 200, padHeight = 100, handleSize = 10;

struct AttachedHandleTest : GuiTest
{
    // A 200 x 100 pad with one 10 x 10 handle; x across the pad's 0..1, y over the freq range.
    AttachedHandle& makeHandle (XYPadComponent& p, ppf::ParameterFloat* x, ppf::ParameterFloat* y)
    {
        // Set before the handle is placed, because the layout in addTo turns the freq value into a
        // pixel through this range.
        p.yRange = f.freq().getNormalisableRange();
        return addTo (p, x, y, { 0, 0, padWidth, padHeight });
    }

    AttachedHandle& makeHandle (ppf::ParameterFloat* x, ppf::ParameterFloat* y) { return makeHandle (pad, x, y); }

    // The pad is laid out after the handle is on it, as an editor does.
    static AttachedHandle& addTo (XYPadComponent& p, ppf::ParameterFloat* x, ppf::ParameterFloat* y, juce::Rectangle<int> padBounds)
    {
        auto handle = std::make_unique<AttachedHandle> (p, x, y);
        handle->setSize (handleSize, handleSize);
        // Taken before the move: the pad owns the handle afterwards, and the object itself stays
        // where it is, so the reference holds as long as the pad keeps the handle.
        auto& h = *handle;
        p.addHandle (std::move (handle));
        p.setBounds (padBounds);
        return h;
    }

    // A drag of the handle's centre to a point of the pad, as JUCE delivers it.
    static void press (AttachedHandle& h)
    {
        h.mouseDown (mouseEvent (h, centreInHandle(), centreInHandle()));
    }

    static void dragTo (AttachedHandle& h, juce::Point<int> inPad)
    {
        // Event positions are relative to the handle, which moves during a drag, so the offset is
        // worked out afresh on each call. With the handle's corner at (95, 38), the pad point (20,
        // 20) becomes (-75, -18).
        h.mouseDrag (mouseEvent (h, (inPad - h.getPosition()).toFloat(), centreInHandle(), true));
    }

    static void release (AttachedHandle& h)
    {
        h.mouseUp (mouseEvent (h, centreInHandle(), centreInHandle(), true));
    }

    static juce::Point<float> centreInHandle() { return { handleSize / 2.0f, handleSize / 2.0f }; }
    static juce::Point<int> centreOf (const AttachedHandle& h) { return h.getBounds().getCentre(); }

    // Declared before the pad so that it is destroyed after it: the pad's handles are bound to
    // parameters living in the fixture.
    Fixture f;
    XYPadComponent pad;
};
} // namespace

TEST_F (AttachedHandleTest, AnAxisWithoutAParameterIsALinePinnedWhereTheHandleStands)
{
    struct Case
    {
        const char* name;
        bool x, y;
        int shape;
    };

    for (const auto& c : { Case { "x only", true, false, XYPadComponent::Handle::verticalLine },
                           Case { "y only", false, true, XYPadComponent::Handle::horizontalLine },
                           Case { "x and y", true, true, XYPadComponent::Handle::dot } })
    {
        SCOPED_TRACE (c.name);
        XYPadComponent p;
        // The parameters keep their values from case to case while the pad is new. Mix starts at
        // pixel 100 and is left at 63 by the first case, so the third case drags it from there to
        // 26, still on the pad.
        auto& h = makeHandle (p, c.x ? &f.mix() : nullptr, c.y ? &f.freq() : nullptr);
        EXPECT_EQ (h.getShape(), c.shape);

        const auto start = centreOf (h);
        const float mixBefore = f.mix().getValue(), freqBefore = f.freq().getValue();
        press (h);
        dragTo (h, start + juce::Point<int> (-37, 23));
        release (h);

        EXPECT_EQ (centreOf (h).x, c.x ? start.x - 37 : start.x);
        EXPECT_EQ (centreOf (h).y, c.y ? start.y + 23 : start.y);
        // The value must change exactly when its axis has a parameter; a pinned axis must leave
        // the other parameter alone.
        EXPECT_EQ (f.mix().getValue() != mixBefore, c.x);
        EXPECT_EQ (f.freq().getValue() != freqBefore, c.y);

        if (c.x)
        {
            // The value belongs to the whole pixel of the centre: 63 of 200 gives 0.315.
            EXPECT_NEAR (f.mix().getValue(), (float) centreOf (h).x / padWidth, 1e-6f);
        }
    }
}

TEST_F (AttachedHandleTest, TheHandleStopsAtThePixelsOfItsParameterRangeRoundedOutward)
{
    // Mix (0..1) on axes wider than its range; the far edges of the pad lie outside it.
    struct Case
    {
        float axisStart, axisEnd;
        int low, high; // pixel of the range's start and end along the axis
    };

    // On -1..2 over 200 pixels, mix 0 falls at 66.67 and mix 1 at 133.33. Rounding outward gives
    // 66 and 134, which stand for -0.01 and 1.01 and are clamped to exactly 0 and 1. Rounding
    // inward would leave the ends of the range out of reach.
    const Case cases[] { { 0.0f, 1.0f, 0, 200 }, { -1.0f, 2.0f, 66, 134 }, { 0.0f, 3.0f, 0, 67 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.axisStart) + ".." + juce::String (c.axisEnd));
        XYPadComponent xPad, yPad;
        xPad.xRange = yPad.yRange = { c.axisStart, c.axisEnd };
        auto& onX = addTo (xPad, &f.mix(), nullptr, { 0, 0, padWidth, padHeight });
        // Width and height are swapped so that the y axis is 200 pixels long too and the same
        // expected pixels serve both directions.
        auto& onY = addTo (yPad, nullptr, &f.mix(), { 0, 0, padHeight, padWidth });

        press (onX);
        dragTo (onX, { -500, 50 });
        EXPECT_EQ (centreOf (onX).x, c.low);
        EXPECT_EQ (f.mix().getValue(), 0.0f);
        dragTo (onX, { 900, 50 });
        EXPECT_EQ (centreOf (onX).x, c.high);
        EXPECT_EQ (f.mix().getValue(), 1.0f);
        release (onX);

        // Along y the top edge is the axis's end; the same pixels counted from the bottom.
        press (onY);
        dragTo (onY, { 50, -500 });
        EXPECT_EQ (padWidth - centreOf (onY).y, c.high);
        EXPECT_EQ (f.mix().getValue(), 1.0f);
        dragTo (onY, { 50, 900 });
        EXPECT_EQ (padWidth - centreOf (onY).y, c.low);
        EXPECT_EQ (f.mix().getValue(), 0.0f);
        release (onY);
    }
}

TEST_F (AttachedHandleTest, ADragIsOneGesturePerParameterAndADoubleClickResetsBoth)
{
    auto& h = makeHandle (&f.mix(), &f.freq());
    const int mix = f.hostIndex ("mix"), freq = f.hostIndex ("freq");

    press (h);
    dragTo (h, { 20, 20 });
    dragTo (h, { 40, 30 });
    // The gesture stays open between drag events; only letting the mouse go closes it.
    EXPECT_TRUE (f.mix().isChangeGestureActive());
    release (h);
    // One letter per host event: b for begin, v for a value, e for end. Two drags therefore give
    // two values inside a single pair.
    EXPECT_EQ (f.host.sequence (mix), "bvve");
    EXPECT_EQ (f.host.sequence (freq), "bvve");
    // The last drag went to (40, 30): 40 of 200 is 0.2 across, and 30 of 100 from the top is 0.7
    // up the freq axis.
    EXPECT_NEAR (f.mix().getValue(), 0.2f, 1e-6f);
    EXPECT_NEAR (f.freq().getValue(), f.freq().getNormalisableRange().convertFrom0to1 (0.7f), 0.01f);

    h.mouseDoubleClick (mouseEvent (h, centreInHandle(), centreInHandle()));
    EXPECT_EQ (f.mix().getValue(), 0.5f);
    EXPECT_NEAR (f.freq().getValue(), 1000.0f, 0.01f);
    // The reset writes the parameters at once, but the handle follows through the message loop.
    // Mix 0.5 puts it at pixel 100.
    ASSERT_TRUE (pumpUntil ([&] { return centreOf (h).x == 100; }));
    EXPECT_EQ (centreOf (h).y, (int) (padHeight * (1.0f - pad.yRange.convertTo0to1 (f.freq().getValue()))));
}

TEST_F (AttachedHandleTest, AnOutsideChangeMovesTheHandleItsOwnDragDoesNotSnapItBack)
{
    // The axis turns positions into tenths, so a repositioning would be visible.
    pad.xRange = juce::NormalisableRange<float> (
        0.0f, 1.0f, [] (float, float, float p) { return std::round (p * 10.0f) / 10.0f; },
        [] (float, float, float v) { return v; });
    auto& h = makeHandle (&f.mix(), nullptr);

    // Two writes before either notification comes back.
    press (h);
    // Pixel 33 is 0.165 and becomes 0.2; pixel 73 is 0.365 and becomes 0.4. Placing the handle by
    // those values would move it to 40 or 80, so staying at 73 shows that its own writes do not
    // move it.
    dragTo (h, { 33, 50 });
    dragTo (h, { 73, 50 });
    release (h);
    EXPECT_NEAR (f.mix().getValue(), 0.4f, 1e-6f);
    // Gives the notifications of both writes time to arrive; checked any earlier, the position
    // would prove nothing.
    pump (50);
    EXPECT_EQ (centreOf (h).x, 73);

    // Automation, from the message thread and from another thread.
    f.hostSet ("mix", 0.25f);
    ASSERT_TRUE (pumpUntil ([&] { return centreOf (h).x == 50; }));
    std::thread automation ([this] { f.mix().setValue (0.75f); });
    // Joined before pumping, so the write is complete and only the handle's move, made on the
    // message thread, is still awaited.
    automation.join();
    ASSERT_TRUE (pumpUntil ([&] { return centreOf (h).x == 150; }));
}

TEST_F (AttachedHandleTest, AHandleOffThePadOrOnAnEmptyPadWritesNothing)
{
    // The pad gets no bounds here, so it has no size to turn a pixel into a value. The handle is
    // moved both before and after it joins the pad; neither move may reach a parameter.
    auto handle = std::make_unique<AttachedHandle> (pad, &f.mix(), &f.freq());
    handle->setBounds (3, 4, handleSize, handleSize);
    handle->setTopLeftPosition (30, 40);
    auto& h = *handle;
    pad.addHandle (std::move (handle));
    h.setTopLeftPosition (60, 20);

    EXPECT_EQ (f.mix().getValue(), 0.5f);
    EXPECT_EQ (f.freq().getValue(), 1000.0f);
    EXPECT_EQ (f.host.get().size(), 0u);
}

TEST_F (AttachedHandleTest, HandlesOfEachShapeUnderTheLookAndFeel)
{
    SurroundReverbLookAndFeel lookAndFeel { juce::Colour (Palette::accent) };
    pad.setLookAndFeel (&lookAndFeel);
    const auto make = [this] (ppf::ParameterFloat* x, ppf::ParameterFloat* y, juce::Point<int> size) {
        auto handle = std::make_unique<AttachedHandle> (pad, x, y);
        handle->setSize (size.x, size.y);
        pad.addHandle (std::move (handle));
    };
    pad.yRange = f.freq().getNormalisableRange();
    make (&f.mix(), &f.freq(), { 14, 14 });
    make (&f.mix(), nullptr, { 14, padHeight });
    make (nullptr, &f.freq(), { padWidth, 14 });
    f.mix().setValue (0.3f);
    f.freq().setValue (200.0f);
    // Laid out last, after the values are set, so the handles take their places from 0.3 and 200.
    pad.setBounds (0, 0, padWidth, padHeight);

    const auto image = render (pad, "handles", 2.0f);
    EXPECT_EQ (image.getWidth(), padWidth * 2);
    // The pad is a fixture member and outlives the local look-and-feel, so it has to let go of it
    // before the test body ends.
    pad.setLookAndFeel (nullptr);
}
