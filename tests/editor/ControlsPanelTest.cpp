/*
 * Runs the whole reverb controls panel against a real processor and checks layout, focus order,
 * the two-way link between controls and parameters, repaint cost, and destruction in mid-use. User
 * input is simulated with mouse events, clicks and typed text, host changes by writing parameters
 * directly. A control's own write is expected at once, while a parameter's change reaches the
 * control through the message loop and is polled for. The fixture builds processor, then panel,
 * and takes them down in reverse, because the panel refers to the processor.
 */
#include "editor/panels/ReverbControlsComponent.h"
#include "foundation/gui/Metrics.h"
#include "foundation/gui/Palette.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GuiTest.h"

#include <functional>
#include <map>
#include <vector>

class ControlsPanelTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        processor = std::make_unique<TzSurroundReverbAudioProcessor>();
        panel = std::make_unique<ReverbControlsComponent> (*processor, labelMode);
        panel->setLookAndFeel (&lf);
        // The expected bounds in the layout test and the fresh panels in the handle test rely on
        // this size.
        panel->setSize (900, 276);
    }

    void TearDown() override
    {
        // The look and feel is detached while the panel still exists, since JUCE expects no
        // component to be using one when it is deleted. The panel goes before the processor it
        // refers to.
        panel->setLookAndFeel (nullptr);
        panel.reset();
        processor.reset();
        GuiTest::TearDown();
    }

    // The pointer is dereferenced unchecked, so the id must exist in the bundle.
    ppf::Parameter& param (const char* id) { return *processor->bundle.getParameter (id); }

    // A wheel event with no button held.
    static juce::MouseEvent wheelEvent (juce::Component& target, juce::Point<float> pos)
    {
        // The modifiers of a MouseEvent are const, so the event is rebuilt field by field with
        // empty ones in place of the pressed button.
        const auto e = mouseEvent (target, pos, pos);
        return juce::MouseEvent (e.source, e.position, juce::ModifierKeys(), e.pressure, e.orientation, e.rotation, e.tiltX,
                                 e.tiltY, e.eventComponent, e.originalComponent, e.eventTime, e.mouseDownPosition,
                                 e.mouseDownTime, 1, false);
    }

    // Types as a user would: the text is set without a change message and then committed by
    // closing the editor with false, meaning "do not discard". The ASSERT leaves only this helper,
    // not the calling test.
    static void type (juce::Label& field, const juce::String& text)
    {
        field.showEditor();
        ASSERT_NE (field.getCurrentTextEditor(), nullptr);
        field.getCurrentTextEditor()->setText (text, false);
        field.hideEditor (false);
    }

    juce::Value labelMode { juce::var (0) };
    SurroundReverbLookAndFeel lf { juce::Colour (Palette::accent) };
    std::unique_ptr<TzSurroundReverbAudioProcessor> processor;
    std::unique_ptr<ReverbControlsComponent> panel;
};

TEST_F (ControlsPanelTest, GroupAndChildBoundsAtNaturalSize)
{
    using R = juce::Rectangle<int>;
    auto& room = panel->mainRoomGroup;
    auto& colour = panel->colourGroup;
    auto& out = panel->outputGroup;
    // The three groups tile the panel's width: 360 + 180 + 360 = 900. Bounds of the children below
    // are relative to their own group.
    EXPECT_EQ (room.getBounds(), R (0, 0, 360, 276));
    EXPECT_EQ (colour.getBounds(), R (360, 0, 180, 276));
    EXPECT_EQ (out.getBounds(), R (540, 0, 360, 276));
    EXPECT_EQ (room.getText(), "Room");

    EXPECT_EQ (room.dampingEq.getBounds(), R (20, 44, 320, 66));
    EXPECT_EQ (room.sizeSlider.getBounds(), R (28, 157, Metrics::largeKnob.cellWidth(), Metrics::largeKnob.cellHeight()));
    // Knob row (30, 162, 300, 94) in cells of 75.
    EXPECT_EQ (room.lfDecaySlider.getBounds(), R (105 + 12 + 10, 172, Metrics::smallKnob.cellWidth(), Metrics::smallKnob.cellHeight()));
    // The second cell starts at 30 + 75 = 105 and the third at 180. With their offsets the two
    // small knobs land at x 127 and 183.
    EXPECT_EQ (room.lfCrossoverSlider.getBounds(), R (180 + 12 - 9, 172, Metrics::smallKnob.cellWidth(), Metrics::smallKnob.cellHeight()));
    EXPECT_EQ (room.decaySlider.getBounds(), R (253, 157, Metrics::largeKnob.cellWidth(), Metrics::largeKnob.cellHeight()));
    EXPECT_EQ (room.lfDecaySlider.label.getWidth(), Metrics::smallKnob.cellWidth()) << "the caption narrows to the small knob";

    // Field height is the caption font's height plus 4, rounded. The check below ties that font to
    // 0.8 of the look and feel's label font, so a font change moves the fields as well.
    const auto fh = juce::roundToInt (room.getCaptionFont().getHeight() + 4.0f);
    juce::Label fresh;
    EXPECT_EQ (fh, juce::roundToInt (lf.getLabelFont (fresh).getHeight() * 0.8f + 4.0f)) << "fields follow the label font";
    const std::array<juce::Label*, 5> fields = room.fields();
    // Five fields of 64 fill the 320 of the EQ above them. Their bottom edge is at 110 + min(2 *
    // fh, 37), so never below 147: a height of 15 gives y 125 and bottom 140, a height of 20 gives
    // y 127 and bottom 147.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (fields[(size_t) i]->getBounds(), R (20 + 64 * i, 110 + std::min (2 * fh, 37) - fh, 64, fh)) << i;

    EXPECT_EQ (colour.reflectionsSlider.getBounds(), R (10, 44, 160, 45));
    EXPECT_EQ (colour.reflectionsSlider.slider.getBounds(), R (0, 0, 160, 12));
    // This row starts at 89, where the reflections slider ends (44 + 45).
    EXPECT_EQ (colour.speedSlider.getBounds(), R (90 + 12, 89 + 0, Metrics::mediumKnob.cellWidth(), Metrics::mediumKnob.cellHeight()));
    // 39 + 227 - 84 = 182, the same row as the movement knob in the next line.
    EXPECT_EQ (colour.diffusionSlider.getBounds(), R (22, 39 + 227 - 84, Metrics::mediumKnob.cellWidth(), Metrics::mediumKnob.cellHeight()));
    EXPECT_EQ (colour.movementSlider.getBounds(), R (102, 182, Metrics::mediumKnob.cellWidth(), Metrics::mediumKnob.cellHeight()));
    // Button and caption are both centred near x 50, the middle of the left column: 25 to 75 for
    // the button, 23 to 78 for the label.
    EXPECT_EQ (colour.densityButton.getBounds(), R (50 - 25, 89 + 27 - 12, 50, 25));
    EXPECT_EQ (colour.densityLabel.getBounds(), R (50 - 27, 89 + 67 - 12, 55, 24));

    EXPECT_EQ (out.outputEq.getBounds(), R (20, 44, 320, 66));
    EXPECT_EQ (out.spatialBalance.getBounds(), R (30, 162, 75, 75));
    EXPECT_EQ (out.upDownSlider.getBounds(), R (110, 162, 12, 75));
    EXPECT_EQ (out.wetLevelSlider.getBounds(), R (140, 157, Metrics::largeKnob.cellWidth(), Metrics::largeKnob.cellHeight()));
    // Relative to the wet level widget: its cell has the large knob's size, but the slider inside
    // only takes a small knob's.
    EXPECT_EQ (out.wetLevelSlider.slider.getBounds(), R (15, 3, Metrics::smallKnob.cellWidth(), Metrics::smallKnob.cellHeight()));
    EXPECT_EQ (out.mixSlider.getBounds(), R (240, 157, Metrics::largeKnob.cellWidth(), Metrics::largeKnob.cellHeight()));
    EXPECT_EQ (out.mixLockButton.getBounds(), R (310, 227, 20, 20));
    EXPECT_EQ (out.spatialBalanceLabel.getBottom(), 256);

    // A group without room keeps its children where they were.
    const auto before = colour.speedSlider.getBounds();
    colour.setSize (0, 276);
    EXPECT_EQ (colour.speedSlider.getBounds(), before);
}

TEST_F (ControlsPanelTest, ValueFieldsAndLockButton)
{
    // The unit has to be understood: "1 kHz" must become 1000, not 1.
    type (panel->mainRoomGroup.bellDampFreqLabel, "1 kHz");
    EXPECT_FLOAT_EQ (processor->bundle.getParameterAs<ppf::ParameterFloat> ("bellDampFreqInHz")->getValue(), 1000.0f);

    auto& lock = panel->outputGroup.mixLockButton;
    // triggerClick is asynchronous, so each click is polled for. The second click returns the lock
    // to the state it started in.
    const auto locked = param ("mix").isLocked();
    lock.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return param ("mix").isLocked() != locked; }));
    lock.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return param ("mix").isLocked() == locked; }));
    EXPECT_TRUE (lock.getWantsKeyboardFocus());
}

TEST_F (ControlsPanelTest, KeyboardFocusOrder)
{
    // Lists a group's components in traversal order. Zero is JUCE's default for "no explicit
    // order", so only components given a place on purpose are kept.
    const auto order = [] (juce::Component& group) {
        std::vector<juce::Component*> result;
        for (auto* c : juce::FocusTraverser().getAllComponents (&group))
            if (c->getExplicitFocusOrder() > 0)
                result.push_back (c);
        return result;
    };
    auto& c = panel->colourGroup;
    auto& r = panel->mainRoomGroup;
    auto& o = panel->outputGroup;
    EXPECT_EQ (order (c), (std::vector<juce::Component*> { &c.reflectionsSlider, &c.densityButton, &c.speedSlider,
                                                           &c.diffusionSlider, &c.movementSlider }));
    EXPECT_EQ (order (r), (std::vector<juce::Component*> { &r.lowDampLabel, &r.bellDampFreqLabel, &r.bellDampGainLabel,
                                                           &r.bellDampQLabel, &r.highDampLabel, &r.sizeSlider,
                                                           &r.lfDecaySlider, &r.lfCrossoverSlider, &r.decaySlider }));
    EXPECT_EQ (order (o), (std::vector<juce::Component*> { &o.lowCutLabel, &o.lowShelfFreqLabel, &o.lowShelfGainLabel,
                                                           &o.highShelfFreqLabel, &o.highShelfGainLabel, &o.wetLevelSlider,
                                                           &o.mixSlider, &o.mixLockButton }));
}

// Every parameter with a control: the user's change reaches the parameter, a host change the control.
TEST_F (ControlsPanelTest, EveryControlAndItsParameterMoveTogether)
{
    // The maps go from parameter id to control. An id may be in two of them: nine parameters have
    // both a text field and a handle, and both are exercised.
    auto& c = panel->colourGroup;
    auto& r = panel->mainRoomGroup;
    auto& o = panel->outputGroup;
    std::map<juce::String, juce::Slider*> sliders {
        { "earlyLateMix", &c.reflectionsSlider.slider },
        { "diffusion", &c.diffusionSlider.slider },
        // clang-format off
        { "movementAmt", &c.movementSlider.slider },     { "movementSpeedInHz", &c.speedSlider.slider },
        { "size", &r.sizeSlider.slider },                { "decay", &r.decaySlider.slider },
        { "lowFreqDecay", &r.lfDecaySlider.slider },     { "lowFreqDecayCrossoverFreq", &r.lfCrossoverSlider.slider },
        { "wetLevel", &o.wetLevelSlider.slider },        { "mix", &o.mixSlider.slider },
        // clang-format on
        { "spatialBalanceUpDown", &o.upDownSlider },
    };
    std::map<juce::String, juce::Label*> fields {
        { "lowDampFreqInHz", &r.lowDampLabel },
        { "bellDampFreqInHz", &r.bellDampFreqLabel },
        { "bellDampGainInDecibels", &r.bellDampGainLabel },
        { "bellDampQ", &r.bellDampQLabel },
        { "highDampFreqInHz", &r.highDampLabel },
        { "lowCutFreqInHz", &o.lowCutLabel },
        { "lowEQFreqInHz", &o.lowShelfFreqLabel },
        { "lowEQGainInDecibels", &o.lowShelfGainLabel },
        { "highEQFreqInHz", &o.highShelfFreqLabel },
        { "highEQGainInDecibels", &o.highShelfGainLabel },
    };
    // Handles that carry the parameter on their x or y axis.
    std::map<juce::String, std::pair<XYPadComponent::Handle*, bool>> handles {
        { "spatialBalanceLeftRight", { &o.spatialBalance.getMainHandle(), true } },
        { "spatialBalanceFrontBack", { &o.spatialBalance.getMainHandle(), false } },
        { "lowDampFreqInHz", { r.dampingEq.getHandle (0), true } },
        { "highDampFreqInHz", { r.dampingEq.getHandle (1), true } },
        { "bellDampFreqInHz", { r.dampingEq.getHandle (2), true } },
        { "bellDampGainInDecibels", { r.dampingEq.getHandle (2), false } },
        { "lowCutFreqInHz", { o.outputEq.getHandle (0), true } },
        { "lowEQFreqInHz", { o.outputEq.getHandle (1), true } },
        { "lowEQGainInDecibels", { o.outputEq.getHandle (1), false } },
        { "highEQFreqInHz", { o.outputEq.getHandle (2), true } },
        { "highEQGainInDecibels", { o.outputEq.getHandle (2), false } },
    };

    int covered = 0;
    // Walks the bundle's ids, not the maps, so a parameter added later without a control fails
    // here until it is given one or listed as an exception.
    for (const auto& id : processor->bundle.getParameterIDs())
    {
        SCOPED_TRACE (id.toStdString());
        auto& p = *processor->bundle.getParameter (id);
        bool hasControl = false;

        if (auto it = sliders.find (id); it != sliders.end())
        {
            hasControl = true;
            auto& s = *it->second;
            // The middle leaves room to move both ways, for the drag up and then the wheel down.
            p.setNormalisedValue (0.5f);
            ASSERT_TRUE (pumpUntil ([&] { return std::abs (s.valueToProportionOfLength (s.getValue()) - 0.5) < 0.01; }))
                << "a host change moves the slider";
            // A drag upwards (or to the right) raises the value.
            const auto centre = s.getLocalBounds().getCentre().toFloat();
            // Screen y grows downwards, so dragging up means subtracting 30.
            const auto to = s.isHorizontal() ? centre + juce::Point<float> (30.0f, 0.0f) : centre - juce::Point<float> (0.0f, 30.0f);
            s.mouseDown (mouseEvent (s, centre, centre));
            s.mouseDrag (mouseEvent (s, to, centre, true));
            s.mouseUp (mouseEvent (s, to, centre, true));
            // Checked without pumping: the slider must write to the parameter within the mouse
            // event.
            EXPECT_GT (p.getNormalisedValue(), 0.51f) << "dragging moves the parameter";
            const auto beforeWheel = p.getNormalisedValue();
            s.mouseWheelMove (wheelEvent (s, centre), juce::MouseWheelDetails { 0.0f, -0.5f, false, false, false });
            EXPECT_LT (p.getNormalisedValue(), beforeWheel) << "the wheel moves the parameter";
        }
        if (auto it = fields.find (id); it != fields.end())
        {
            hasControl = true;
            auto& field = *it->second;
            // Starting from 0.25 and waiting for it to show makes sure that the 0.75 found later
            // comes from the typing.
            p.setNormalisedValue (0.25f);
            ASSERT_TRUE (pumpUntil ([&] { return field.getText() == p.getCurrentValueAsText (0); })) << "a host change shows";
            // The parameter writes the text itself, so format and unit suit its parser. The
            // tolerance of 0.02 below allows for digits lost in the displayed text.
            const auto text = p.getTextForNormalisedValue (0.75f, 0);
            type (field, text);
            EXPECT_NEAR (p.getNormalisedValue(), 0.75f, 0.02f) << "typing " << text;
        }
        if (auto it = handles.find (id); it != handles.end())
        {
            hasControl = true;
            auto* handle = it->second.first;
            const bool onX = it->second.second;
            auto* pad = dynamic_cast<XYPadComponent*> (handle->getParentComponent());
            // The axis has a range of its own, so 0.3 of the parameter's range is first turned
            // into a real value and then placed on the axis.
            auto& range = onX ? pad->xRange : pad->yRange;
            auto& f = dynamic_cast<ppf::ParameterFloat&> (p);
            const auto target = f.getNormalisableRange().convertFrom0to1 (0.3f);
            f.setValue (target);
            // The y axis is flipped because high values sit at the top. On a 320 x 66 EQ, an axis
            // proportion of 0.3 gives x 96 or y (int) (66 * 0.7) = 46. One pixel of difference is
            // accepted, as both sides are whole numbers.
            const auto expected = onX ? (int) ((float) pad->getWidth() * range.convertTo0to1 (target))
                                      : (int) ((float) pad->getHeight() * (1.0f - range.convertTo0to1 (target)));
            ASSERT_TRUE (pumpUntil ([&] {
                const auto centre = handle->getBounds().getCentre();
                return std::abs ((onX ? centre.x : centre.y) - expected) <= 1;
            })) << "a host change moves the handle";
        }
        if (id == "density")
        {
            hasControl = true;
            // The click tests the way from button to parameter; writing the old value back tests
            // the way from parameter to button.
            const auto before = p.getNormalisedValue();
            c.densityButton.triggerClick();
            ASSERT_TRUE (pumpUntil ([&] { return p.getNormalisedValue() != before; })) << "a click toggles";
            p.setNormalisedValue (before);
            ASSERT_TRUE (pumpUntil ([&] { return c.densityButton.getToggleState() == (before > 0.5f); }));
        }

        if (hasControl)
            ++covered;
        else
            EXPECT_TRUE (id == "bypass" || id == "analyzerMode") << "no control";
    }
    // 11 sliders, 10 fields, the 2 spatial axes that only have a handle, and density.
    EXPECT_EQ (covered, 24);
}

TEST_F (ControlsPanelTest, PictureAndRepaintTimes)
{
    auto image = render (*panel, "panel");
    EXPECT_EQ (image.getWidth(), 900);

    // The timings are recorded and printed but not asserted, so a slow machine does not fail the
    // test.
    for (auto scale : { 1.0f, 1.5f })
    {
        // The image grows with the scale, 1350 x 414 at 1.5, so the scaled panel fits it and the
        // larger pixel count is part of the measurement.
        juce::Image target (juce::Image::ARGB, (int) (900 * scale), (int) (276 * scale), true);
        const int runs = 20;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        for (int i = 0; i < runs; ++i)
        {
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (scale));
            panel->paintEntireComponent (g, true);
        }
        const auto ms = (juce::Time::getMillisecondCounterHiRes() - start) / runs;
        RecordProperty ((juce::String ("repaintMsAt") + juce::String (scale, 1)).toStdString(), juce::String (ms, 3).toStdString());
        std::cout << "full panel repaint at " << scale << "x: " << ms << " ms\n";
    }

    auto& eq = panel->outputGroup.outputEq;
    auto& cut = *processor->bundle.getParameterAs<ppf::ParameterFloat> ("lowCutFreqInHz");
    juce::Image eqImage (juce::Image::ARGB, eq.getWidth(), eq.getHeight(), true);
    const int runs = 50;
    double total = 0;
    for (int i = 0; i < runs; ++i)
    {
        // Alternating between two cutoffs changes the value on each pass, so the curve has to be
        // rebuilt every time.
        cut.setValue (i % 2 == 0 ? 50.0f : 120.0f);
        // Waiting for the update flag before the clock starts keeps message delivery out of the
        // measured time.
        pumpUntil ([&] { return eq.needsCurveUpdate(); });
        const auto start = juce::Time::getMillisecondCounterHiRes();
        juce::Graphics g (eqImage);
        eq.paint (g);
        total += juce::Time::getMillisecondCounterHiRes() - start;
    }
    std::cout << "EQ curve rebuild and paint: " << total / runs << " ms\n";
}

TEST_F (ControlsPanelTest, DestroyedWhileKnobsArePadsAreDraggedAndAFieldIsEdited)
{
    auto& size = panel->mainRoomGroup.sizeSlider.slider;
    const auto centre = size.getLocalBounds().getCentre().toFloat();
    size.mouseDown (mouseEvent (size, centre, centre));
    size.mouseDrag (mouseEvent (size, centre - juce::Point<float> (0.0f, 20.0f), centre, true));
    auto& pad = panel->outputGroup.spatialBalance;
    pad.mouseDown (mouseEvent (pad, { 10.0f, 10.0f }, { 10.0f, 10.0f }));
    panel->mainRoomGroup.bellDampQLabel.showEditor();
    // Without open gestures here, the checks after the destruction would pass without testing
    // anything.
    ASSERT_TRUE (param ("size").isChangeGestureActive());
    ASSERT_TRUE (param ("spatialBalanceLeftRight").isChangeGestureActive());

    panel->setLookAndFeel (nullptr);
    panel.reset();
    pump (50);
    // Destroying the panel must end the gestures its controls began, as no mouseUp will ever come.
    for (const auto* id : { "size", "spatialBalanceLeftRight", "spatialBalanceFrontBack" })
        EXPECT_FALSE (param (id).isChangeGestureActive()) << id;
    // Changing a parameter that was being dragged shows that no destroyed control is still
    // notified.
    param ("size").setNormalisedValue (0.1f);
    pump (50);
    // TearDown calls setLookAndFeel on the panel, so there has to be one again.
    panel = std::make_unique<ReverbControlsComponent> (*processor, labelMode);
    panel->setLookAndFeel (&lf);
}

// After each handle's own drag, a preset and a restore of the state the drags made move every
// handle to where a newly opened panel puts it.
TEST_F (ControlsPanelTest, EveryHandleFollowsAPresetAndARestoreAfterItsOwnDrag)
{
    // Collects the handles depth first in child order. Two panels built alike give the same order,
    // which lets the comparison below pair handles by index.
    const auto handlesOf = [] (juce::Component& root) {
        std::vector<ppf::AttachedHandle*> found;
        std::function<void (juce::Component&)> collect = [&] (juce::Component& c) {
            for (auto* child : c.getChildren())
            {
                if (auto* handle = dynamic_cast<ppf::AttachedHandle*> (child))
                    found.push_back (handle);
                collect (*child);
            }
        };
        collect (root);
        return found;
    };
    const auto handles = handlesOf (*panel);
    ASSERT_EQ (handles.size(), 7u) << "three in each EQ, one on the spatial pad";

    // Far to the top left: the parameters at their ranges' ends.
    for (auto* h : handles)
    {
        // Positions are relative to the handle and gripped at its centre. 2000 pixels is well
        // beyond the 900 x 276 panel, so wherever a handle starts, its drag ends outside.
        const juce::Point<float> grip ((float) h->getWidth() / 2.0f, (float) h->getHeight() / 2.0f), far (-2000.0f, -2000.0f);
        h->mouseDown (mouseEvent (*h, grip, grip));
        h->mouseDrag (mouseEvent (*h, far, grip, true));
        h->mouseUp (mouseEvent (*h, far, grip, true));
    }
    pump(); // their own writes come back
    juce::MemoryBlock dragged;
    // Taken before the preset is loaded, so the later restore has to bring the dragged positions
    // back.
    processor->getStateInformation (dragged);

    // The handles that are not where a newly opened panel puts them.
    const auto misplacedHandles = [&] {
        juce::StringArray misplaced;
        // A new panel is built on each poll, so the expected positions always match the parameters
        // at that moment while changes are still arriving. The list is cleared each time, so after
        // a timeout it describes only the last attempt.
        pumpUntil ([&] {
            ReverbControlsComponent fresh (*processor, labelMode);
            // Must match the fixture's size, since handle positions depend on the size of their
            // pad.
            fresh.setSize (900, 276);
            const auto expected = handlesOf (fresh);
            misplaced.clear();
            for (size_t i = 0; i < handles.size(); ++i)
                if (handles[i]->getBounds() != expected[i]->getBounds())
                    misplaced.add ("handle " + juce::String ((int) i) + " at " + handles[i]->getBounds().toString()
                                   + " for " + expected[i]->getBounds().toString());
            return misplaced.isEmpty();
        });
        return misplaced.joinIntoString ("; ");
    };

    // The preset comes first because it moves parameters away from the ends they were dragged to,
    // which gives the restore something to do.
    processor->setCurrentProgram (0);
    ASSERT_EQ (processor->getProgramName (0), "-- Default --");
    EXPECT_EQ (misplacedHandles(), "") << "after the preset";
    processor->setStateInformation (dragged.getData(), (int) dragged.getSize());
    EXPECT_EQ (misplacedHandles(), "") << "after the restore";
    render (*panel, "restored");
}
