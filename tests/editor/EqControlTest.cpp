/*
 * Checks the damping and output equalizer controls against a real processor, mostly at 320 x 66
 * pixels: filter levels, the curve and its pixels, the handles, and wheel, double-click and drag
 * input. Tests write parameters in Hz or dB through param; the controls follow on the message
 * loop, so later curve and handle changes are awaited with pumpUntil. Input on a handle goes the
 * other way and writes the parameter. The controls are locals of the tests, so they are gone
 * before TearDown resets the processor they were built on.
 */
#include "editor/widgets/DampingEqControl.h"
#include "editor/widgets/OutputEqControl.h"
#include "foundation/gui/Palette.h"
#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GuiTest.h"

#include <cmath>
#include <functional>
#include <vector>

namespace
{
const juce::Colour accent (Palette::accent);

// Finds the parameter as the host sees it, with values written normalised from 0 to 1, while param
// gives access in Hz or dB. Returns null when no ranged parameter has the id.
juce::RangedAudioParameter* hostParameter (juce::AudioProcessor& p, const juce::String& id)
{
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->paramID == id)
            return ranged;
    return nullptr;
}
} // namespace

class EqControlTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        processor = std::make_unique<TzSurroundReverbAudioProcessor>();
    }

    void TearDown() override
    {
        processor.reset();
        GuiTest::TearDown();
    }

    // The lookup result is dereferenced at once, so id must name an existing float parameter.
    ppf::ParameterFloat& param (const char* id) { return *processor->bundle.getParameterAs<ppf::ParameterFloat> (id); }

    std::unique_ptr<TzSurroundReverbAudioProcessor> processor;
    SurroundReverbLookAndFeel lf { accent };
};

TEST_F (EqControlTest, SectionLevelsMatchTheirFilters)
{
    using S = EqControlBase;
    struct Case
    {
        const char* name;
        S::Section section;
        float frequency, expectedDb, toleranceDb;
    };
    // At a corner the power is halved: 10 * log10 (0.5) = -3.01 dB. Shelves are measured far from
    // their corner, where the level has settled at the full gain or at 0 dB. The zero section has
    // no tolerance and must give exactly -100.
    const Case cases[] {
        { "high pass at its corner", S::highPass (100.0f), 100.0f, -3.01f, 0.05f },
        { "high pass well above", S::highPass (100.0f), 5000.0f, 0.0f, 0.01f },
        { "low pass at its corner", S::lowPass (3000.0f), 3000.0f, -3.01f, 0.1f },
        { "low shelf -12 dB far below", S::lowShelf (100.0f, -12.0f), 1.0f, -12.0f, 0.05f },
        { "low shelf well above", S::lowShelf (100.0f, -12.0f), 15000.0f, 0.0f, 0.05f },
        { "high shelf +12 dB near Nyquist", S::highShelf (1000.0f, 12.0f), 22000.0f, 12.0f, 0.1f },
        { "bell -6 dB at its centre", S::bell (1000.0f, -6.0f, 0.7f), 1000.0f, -6.0f, 0.05f },
        { "bell +6 dB at its centre", S::bell (1000.0f, 6.0f, 0.7f), 1000.0f, 6.0f, 0.05f },
        { "bell at 0 dB is flat", S::bell (1000.0f, 0.0f, 0.7f), 300.0f, 0.0f, 1e-4f },
        // A zero magnitude counts as -100 dB.
        { "zero section", S::Section {}, 1000.0f, -100.0f, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.section.levelDb (c.frequency), c.expectedDb, c.toleranceDb) << c.name;
}

TEST_F (EqControlTest, OutputCurveIsTheLowCutAloneWithFlatShelves)
{
    param ("lowEQGainInDecibels").setValue (0.0f);
    param ("highEQGainInDecibels").setValue (0.0f);
    param ("lowCutFreqInHz").setValue (100.0f);
    OutputEqControl eq (*processor);
    eq.setSize (320, 66);
    eq.updateCoefficients();

    EXPECT_EQ (eq.xRange.start, 10.0f);
    EXPECT_EQ (eq.xRange.end, 22000.0f);
    EXPECT_EQ (eq.yRange.start, -18.0f);
    EXPECT_EQ (eq.yRange.end, 18.0f);
    const auto xOf = [&] (float f) { return eq.xRange.convertTo0to1 (f) * 320.0f; };
    // The 36 dB from -18 to 18 share 66 px, about 1.83 px per dB. The low cut's -3.01 dB at 100 Hz
    // is thus an offset of about -5.5 px.
    const float pxPerDb = 66.0f / 36.0f;
    EXPECT_NEAR (eq.getCurveOffset (xOf (100.0f)), -3.01f * pxPerDb, 0.1f);
    EXPECT_NEAR (eq.getCurveOffset (xOf (5000.0f)), 0.0f, 0.02f);
    EXPECT_FLOAT_EQ (eq.getZeroDbY(), 33.0f);

    eq.setLookAndFeel (&lf);
    eq.setColour (EqControlBase::curveColourId, accent);
    eq.setColour (EqControlBase::minorGridColourId, juce::Colour (Palette::minorGrid));
    const auto image = render (eq, "output");
    // This has to be false before the next parameter write; otherwise the wait for
    // needsCurveUpdate below would succeed without any change.
    EXPECT_FALSE (eq.needsCurveUpdate()) << "the first paint builds the curve";
    // A line centred on y = 33 lies half in pixel row 32 and half in row 33, so both rows are
    // tested.
    EXPECT_TRUE (pixelIs (image, (int) xOf (5000.0f) + 3, 32, accent, 40)) << "0 dB at mid-height";
    EXPECT_TRUE (pixelIs (image, (int) xOf (5000.0f) + 3, 33, accent, 40));

    param ("lowCutFreqInHz").setValue (200.0f);
    ASSERT_TRUE (pumpUntil ([&] { return eq.needsCurveUpdate(); })) << "a parameter change marks the curve";
    eq.setLookAndFeel (nullptr);
}

TEST_F (EqControlTest, DampingZeroDbLineAndHandles)
{
    param ("bellDampGainInDecibels").setValue (0.0f);
    param ("lowDampFreqInHz").setValue (20.0f);
    param ("highDampFreqInHz").setValue (22000.0f);
    param ("bellDampFreqInHz").setValue (1000.0f);
    DampingEqControl eq (*processor);
    eq.setLookAndFeel (&lf);
    eq.setColour (EqControlBase::curveColourId, accent);
    eq.setSize (320, 66);
    EXPECT_FLOAT_EQ (eq.getZeroDbY(), 12.0f) << "2/11 of the height";

    const auto image = render (eq, "damping");
    const int x1k = (int) (eq.xRange.convertTo0to1 (1000.0f) * 320.0f) + 3;
    EXPECT_TRUE (pixelIs (image, x1k, 11, accent, 40));
    EXPECT_TRUE (pixelIs (image, x1k, 12, accent, 40));

    // Handles from the parameter values: two frequency lines as tall as the pad, the bell a 15-px dot.
    ASSERT_EQ (eq.getNumHandles(), 3);
    EXPECT_EQ (eq.getHandle (0)->getHeight(), 66);
    EXPECT_EQ (eq.getHandle (0)->getWidth(), 40);
    EXPECT_EQ (eq.getHandle (2)->getWidth(), 15);
    auto& bell = *eq.getHandle (2);
    EXPECT_EQ (bell.getBounds().getCentreX(), (int) (eq.xRange.convertTo0to1 (1000.0f) * 320.0f));
    EXPECT_EQ (bell.getBounds().getCentreY(), 12) << "0 dB";
    param ("bellDampGainInDecibels").setValue (-6.0f);
    param ("bellDampFreqInHz").setValue (5000.0f);
    // The zero line is at 12 and the scale is 6 px per dB, so -6 dB belongs at 12 + 36 = 48, which
    // is 66 * 8 / 11. The x position is read right after this wait, without one of its own.
    ASSERT_TRUE (pumpUntil ([&] { return bell.getBounds().getCentreY() == (int) (66.0f * (1.0f - 3.0f / 11.0f)); }));
    EXPECT_EQ (bell.getBounds().getCentreX(), (int) (eq.xRange.convertTo0to1 (5000.0f) * 320.0f));
    EXPECT_EQ (eq.getHandle (1)->getBounds().getCentreX(), 320) << "high damping at the right end";
    eq.setLookAndFeel (nullptr);
}

TEST_F (EqControlTest, WheelOnTheBellStepsQAndDoubleClickResets)
{
    DampingEqControl eq (*processor);
    eq.setSize (320, 66);
    auto& bell = *eq.getHandle (2);
    auto& q = param ("bellDampQ");
    q.setNormalisedValue (0.5f);

    // A MouseEvent's modifiers are fixed when it is built, so the event is copied field by field
    // into a new one with the wanted shift state.
    const auto wheel = [&] (float deltaY, bool shift) {
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        auto e = mouseEvent (bell, { 7.0f, 7.0f }, { 7.0f, 7.0f })
                     .withNewPosition (juce::Point<float> (7.0f, 7.0f));
        const juce::MouseEvent shifted (e.source, e.position, juce::ModifierKeys (shift ? juce::ModifierKeys::shiftModifier : 0),
                                        e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY, e.eventComponent,
                                        e.originalComponent, e.eventTime, e.mouseDownPosition, e.mouseDownTime, 1, false);
        bell.mouseWheelMove (shifted, details);
    };
    wheel (1.0f, false);
    // A wheel delta of 1 moves the normalised Q by 0.1, or by 0.01 with shift: 0.5 + 0.1 = 0.6,
    // then 0.6 - 0.01 = 0.59.
    EXPECT_NEAR (q.getNormalisedValue(), 0.6f, 1e-4f);
    wheel (-1.0f, true);
    EXPECT_NEAR (q.getNormalisedValue(), 0.59f, 1e-4f);
    // Ten steps up from 0.59 would reach 1.59, and twenty down from 1 would reach -1, so both
    // loops run well past the limits.
    for (int i = 0; i < 10; ++i)
        wheel (1.0f, false);
    EXPECT_EQ (q.getNormalisedValue(), 1.0f) << "clamped at the top";
    for (int i = 0; i < 20; ++i)
        wheel (-1.0f, false);
    EXPECT_EQ (q.getNormalisedValue(), 0.0f) << "clamped at the bottom";
    // A gesture left open would tell the host that Q is still being touched.
    EXPECT_FALSE (q.isChangeGestureActive());

    param ("bellDampFreqInHz").setValue (5000.0f);
    param ("bellDampGainInDecibels").setValue (-5.0f);
    bell.mouseDoubleClick (mouseEvent (bell, { 7.0f, 7.0f }, { 7.0f, 7.0f }));
    EXPECT_FLOAT_EQ (param ("bellDampFreqInHz").getValue(), 1000.0f);
    EXPECT_FLOAT_EQ (param ("bellDampGainInDecibels").getValue(), 0.0f);
}

TEST_F (EqControlTest, NoWidthGivesAFlatCurve)
{
    OutputEqControl out (*processor);
    DampingEqControl damping (*processor);
    for (EqControlBase* eq : { (EqControlBase*) &out, (EqControlBase*) &damping })
    {
        eq->setSize (0, 66);
        EXPECT_EQ (eq->getCurveOffset (5.0f), 0.0f);
        EXPECT_EQ (eq->getCurveSlope (0.0f), 0.0f);
        // The control itself has no width to draw into, so paint is called directly on an image
        // that is 10 px wide.
        juce::Image image (juce::Image::ARGB, 10, 66, true);
        juce::Graphics g (image);
        eq->paint (g);
        EXPECT_TRUE (eq->getCurvePath().getBounds().isFinite());
    }
}

// A handle's own drag must not blind it: a preset or a host's undo and redo that set the value
// it last wrote still move it. Where it belongs is where a newly opened control puts it.
TEST_F (EqControlTest, TheLowDampHandleFollowsEveryOutsideChangeAfterItsOwnDrag)
{
    DampingEqControl eq (*processor);
    eq.setSize (320, 66);
    auto& handle = *eq.getHandle (0);
    auto& lowDamp = param ("lowDampFreqInHz");
    auto* host = hostParameter (*processor, "lowDampFreqInHz");
    ASSERT_NE (host, nullptr);

    // Grips the 40 x 66 handle at its centre, pulls 60 px right, then 500 px left, further than
    // the pad is wide, so the value ends at the range start. The second run begins with the value
    // already at 20 Hz; the pull to the right first takes the handle away from there.
    const auto dragToTheLeftEdge = [&] {
        const juce::Point<float> grip (20.0f, 33.0f);
        handle.mouseDown (mouseEvent (handle, grip, grip));
        handle.mouseDrag (mouseEvent (handle, grip + juce::Point<float> (60.0f, 0.0f), grip, true));
        handle.mouseDrag (mouseEvent (handle, grip - juce::Point<float> (500.0f, 0.0f), grip, true));
        handle.mouseUp (mouseEvent (handle, grip - juce::Point<float> (500.0f, 0.0f), grip, true));
        pump(); // its own writes come back
    };
    const auto loadProgram = [&] (const juce::String& name) {
        for (int i = 0; i < processor->getNumPrograms(); ++i)
            if (processor->getProgramName (i) == name)
                return processor->setCurrentProgram (i);
        // FAIL returns from this lambda alone; the test goes on to the ASSERT_EQ on the value.
        FAIL() << "no program " << name;
    };
    const auto showsItsValue = [&] {
        return pumpUntil ([&] {
            // A new control places its handle from the parameters with no drag behind it, so it
            // gives the expected x without repeating the mapping from Hz here.
            DampingEqControl fresh (*processor);
            fresh.setSize (320, 66);
            return handle.getBounds().getCentreX() == fresh.getHandle (0)->getBounds().getCentreX();
        });
    };

    struct Step
    {
        const char* what;
        std::function<void()> change;
        float hz;
    };
    const float beforeDrag = lowDamp.getValue();
    // The second step of both runs brings back 20 Hz, the value the drag wrote last. A handle that
    // skipped values equal to its own last write would stay where the first step put it, for
    // example at 30 Hz after "-- Default --". The 0.0 of the host redo is normalised and means the
    // range start.
    const std::vector<std::vector<Step>> runs {
        { { "host undo", [&] { host->setValueNotifyingHost (host->convertTo0to1 (beforeDrag)); }, beforeDrag },
          { "host redo", [&] { host->setValueNotifyingHost (0.0f); }, 20.0f } },
        { { "-- Default --", [&] { loadProgram ("-- Default --"); }, 30.0f },
          { "Big Hall", [&] { loadProgram ("Big Hall"); }, 20.0f } },
    };
    for (const auto& run : runs)
    {
        dragToTheLeftEdge();
        ASSERT_EQ (lowDamp.getValue(), 20.0f) << "the range start";
        for (const auto& step : run)
        {
            SCOPED_TRACE (step.what);
            step.change();
            ASSERT_EQ (lowDamp.getValue(), step.hz);
            EXPECT_TRUE (showsItsValue()) << "at x " << handle.getBounds().getCentreX();
        }
    }
}
