#include "EditorFixture.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GuiTest.h"

// A drag that starts on the spatial balance pad (not on its handle), in the editor's Output group:
// while it lasts the pointer is hidden and the handle is drawn highlighted; the release brings
// both back.
class SpatialPadDragTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
    }
};

TEST_F (SpatialPadDragTest, HidesThePointerAndHighlightsTheHandleWhileDragging)
{
    auto& pad = editor->getContent().getControls().outputGroup.spatialBalance;
    auto& handle = pad.getMainHandle();
    ASSERT_EQ (pad.getBounds().getWidth(), 75);

    const auto normal = handle.findColour (XYPadComponent::handleColourId);
    const auto highlighted = handle.findColour (XYPadComponent::handleHighlightColourId);
    ASSERT_NE (normal, highlighted);

    const auto hidden = [&] { return pad.getMouseCursor() == juce::MouseCursor::NoCursor; };

    struct Step
    {
        const char* name;
        std::function<void()> act;
        bool dragging;
    };

    const juce::Point<float> down (15.0f, 60.0f), along (30.0f, 50.0f);
    const Step steps[] {
        { "before", [] {}, false },
        { "pressed on the pad", [&] { pad.mouseDown (mouseEvent (pad, down, down)); }, true },
        { "dragged", [&] { pad.mouseDrag (mouseEvent (pad, along, down, true)); }, true },
        { "released", [&] { pad.mouseUp (mouseEvent (pad, along, down, true)); }, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.act();
        EXPECT_EQ (hidden(), step.dragging) << "pointer hidden";
        EXPECT_TRUE (pixelIs (render (handle, step.name), 7, 7, step.dragging ? highlighted : normal, 3)) << "the handle's body";
    }

    EXPECT_TRUE (pad.getMouseCursor() == juce::MouseCursor::NormalCursor) << "the arrow is back";
    EXPECT_EQ (handle.getBounds().getCentre(), along.roundToInt()) << "the handle followed the pointer";
}
