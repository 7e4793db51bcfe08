/*
 * Drives the spatial balance pad with made-up mouse events and checks what follows in the handle,
 * the two parameters and the gestures the host hears. The fixture builds a whole processor and a
 * 100 x 100 px pad on top of it, so pixel coordinates read as percentages. The tint test goes the
 * other way: it sets the parameters, lets the message loop run and compares rendered pixels. Pad
 * and processor are taken down in the reverse order of their making.
 */
#include "editor/widgets/SpatialBalanceControl.h"
#include "foundation/gui/Palette.h"
#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GuiTest.h"

#include <map>

namespace
{
// Per host parameter index: 'B' gesture begin, 'V' value, 'E' gesture end, in order.
struct HostLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override { events[i] += 'V'; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { events[i] += 'B'; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { events[i] += 'E'; }
    // An index heard for the first time starts with an empty string, so the letters simply append:
    // a press that changes a value once and is released reads "BVE".
    std::map<int, juce::String> events;
};

// Finds the index under which the host hears the parameter; -1 if no host parameter has this ID.
// The comparison is case-sensitive.
int hostIndex (juce::AudioProcessor& p, const juce::String& id)
{
    for (auto* parameter : p.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter); withId != nullptr && withId->paramID == id)
            return parameter->getParameterIndex();
    return -1;
}
} // namespace

class SpatialBalanceTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        processor = std::make_unique<TzSurroundReverbAudioProcessor>();
        pad = std::make_unique<SpatialBalanceControl> (*processor);
        pad->setLookAndFeel (&lf);
        pad->setSize (100, 100);
        pad->setColour (SpatialBalanceControl::crossColourId, juce::Colour (Palette::minorGrid));
    }

    void TearDown() override
    {
        // A test may already have destroyed the pad. Otherwise the look is detached first, as lf
        // is a member of the fixture and not owned by the pad.
        if (pad != nullptr)
            pad->setLookAndFeel (nullptr);
        // The pad was built on the processor and has to go before it.
        pad.reset();
        processor.reset();
        GuiTest::TearDown();
    }

    // The ID must name a float parameter of the bundle, as the result is dereferenced at once.
    ppf::ParameterFloat& param (const char* id) { return *processor->bundle.getParameterAs<ppf::ParameterFloat> (id); }

    juce::Image paintWith (float lr, float fb, const char* name)
    {
        param ("spatialBalanceLeftRight").setValue (lr);
        param ("spatialBalanceFrontBack").setValue (fb);
        // Runs the message loop so that updates posted by the two changes are done before the
        // picture is taken.
        pump();
        // Hides the handle so that the probes see the pad's own drawing wherever the balance has
        // put it; it is shown again afterwards.
        pad->getMainHandle().setVisible (false);
        auto image = render (*pad, name);
        pad->getMainHandle().setVisible (true);
        return image;
    }

    SurroundReverbLookAndFeel lf { juce::Colour (Palette::accent) };
    std::unique_ptr<TzSurroundReverbAudioProcessor> processor;
    std::unique_ptr<SpatialBalanceControl> pad;
};

TEST_F (SpatialBalanceTest, TintFollowsTheBalance)
{
    const juce::Colour red (0xffff0000);
    pad->setColour (SpatialBalanceControl::balanceColourId, juce::Colours::transparentBlack);
    // The picture without a tint gives the true background under each probe, grid lines included,
    // so the expected colours are mixed from it and not from one fixed colour.
    const auto plain = paintWith (0.0f, 0.0f, "untinted");
    const auto background = [&] (int x, int y) { return plain.getPixelAt (x, y); };

    pad->setColour (SpatialBalanceControl::balanceColourId, red);
    const auto centred = paintWith (0.0f, 0.0f, "centred");
    for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (10, 10), juce::Point<int> (90, 50) })
        EXPECT_TRUE (pixelIs (centred, p.x, p.y, background (p.x, p.y))) << "no tint at " << p.toString();

    const auto right = paintWith (1.0f, 0.0f, "right");
    // Inside the 1-px frame: 96 % and 3 % of the way.
    EXPECT_TRUE (pixelIs (right, 96, 10, background (96, 10).interpolatedWith (red, 0.965f), 8)) << "full alpha at the right edge";
    // Pixel 3 has its centre at 3.5 of 100 px, hence 0.035, just as pixel 96 gives 0.965 above.
    EXPECT_TRUE (pixelIs (right, 3, 10, background (3, 10).interpolatedWith (red, 0.035f), 8)) << "transparent at the left edge";

    const auto front = paintWith (0.0f, 0.5f, "half front");
    // The balance scales the whole gradient: 0.5 x 0.965 gives an alpha of about 0.48 near the
    // top, which is where front lies.
    EXPECT_TRUE (pixelIs (front, 10, 3, background (10, 3).interpolatedWith (red, 0.5f * 0.965f), 8)) << "half alpha at the top";
    EXPECT_TRUE (pixelIs (front, 10, 96, background (10, 96).interpolatedWith (red, 0.5f * 0.035f), 8)) << "transparent at the bottom";
}

TEST_F (SpatialBalanceTest, PressDragAndReleaseOnThePad)
{
    HostLog log;
    processor->addListener (&log);
    auto& lr = param ("spatialBalanceLeftRight");
    auto& fb = param ("spatialBalanceFrontBack");
    lr.setValue (0.0f);
    fb.setValue (0.0f);
    pump();
    // Drops what the starting values caused, so that the log holds the mouse gesture alone.
    log.events.clear();
    auto& handle = pad->getMainHandle();
    // A 15-px handle in the middle of 100 px starts at 42.5, rounded to 43, which puts its centre
    // pixel at 50.
    EXPECT_EQ (handle.getBounds(), juce::Rectangle<int> (43, 43, 15, 15));

    const juce::Point<float> down (80.0f, 20.0f);
    pad->mouseDown (mouseEvent (*pad, down, down));
    EXPECT_EQ (handle.getBounds().getCentre(), juce::Point<int> (80, 20));
    EXPECT_TRUE (handle.draggedFromPad) << "drawn highlighted";
    EXPECT_NEAR (lr.getValue(), pad->xRange.convertFrom0to1 (0.8f), 0.02f);
    // The vertical axis points up: y = 20 of 100 from the top is 0.8 of the range.
    EXPECT_NEAR (fb.getValue(), pad->yRange.convertFrom0to1 (0.8f), 0.02f);

    // Far beyond the right edge: the handle stops; coming back part-way does not move it.
    pad->mouseDrag (mouseEvent (*pad, { 160.0f, 20.0f }, down, true));
    const auto atEdge = handle.getX();
    EXPECT_FLOAT_EQ (lr.getValue(), 1.0f);
    // The pointer has turned back but is still outside the pad, so the handle must not follow yet.
    pad->mouseDrag (mouseEvent (*pad, { 120.0f, 20.0f }, down, true));
    EXPECT_EQ (handle.getX(), atEdge);
    // The press centred the handle on the pointer, so the grip point is 7 px inside the 15-px
    // handle. The handle moves again only once the pointer passes this point.
    pad->mouseDrag (mouseEvent (*pad, { (float) atEdge + 7.0f, 20.0f }, down, true));
    EXPECT_EQ (handle.getX(), atEdge) << "the pointer is back over its grip point";
    pad->mouseDrag (mouseEvent (*pad, { 60.0f, 20.0f }, down, true));
    EXPECT_LT (handle.getX(), atEdge);
    EXPECT_LT (lr.getValue(), 1.0f);
    pad->mouseUp (mouseEvent (*pad, { 60.0f, 20.0f }, down, true));
    EXPECT_FALSE (handle.draggedFromPad);

    for (const auto* id : { "spatialBalanceLeftRight", "spatialBalanceFrontBack" })
    {
        SCOPED_TRACE (id);
        const auto& events = log.events[hostIndex (*processor, id)];
        EXPECT_TRUE (events.startsWith ("BV")) << "the jump comes inside the gesture: " << events;
        EXPECT_TRUE (events.endsWith ("E")) << events;
        // One begin and one end for the whole press, drag and release: "BVVE" passes, while a new
        // gesture per movement, as in "BVEBVE", fails.
        EXPECT_EQ (events.retainCharacters ("B"), "B");
        EXPECT_EQ (events.retainCharacters ("E"), "E");
    }
    // The log is local to this test and the processor outlives it, so it must be taken off the
    // listener list here.
    processor->removeListener (&log);
}

TEST_F (SpatialBalanceTest, DestroyedDuringADragClosesTheGestures)
{
    auto& lr = param ("spatialBalanceLeftRight");
    pad->mouseDown (mouseEvent (*pad, { 30.0f, 30.0f }, { 30.0f, 30.0f }));
    EXPECT_TRUE (lr.isChangeGestureActive());
    // No mouseUp comes, so the destructor has to end both gestures; otherwise the host would wait
    // for an end that never arrives.
    pad.reset();
    EXPECT_FALSE (lr.isChangeGestureActive());
    EXPECT_FALSE (param ("spatialBalanceFrontBack").isChangeGestureActive());
}
