/*
 * Checks how an attached slider and its parameter keep each other up to date. Each test builds a
 * Fixture, attaches sliders to parameters of its bundle by id, then changes one side and looks at
 * the other. Changes made by the slider are read back at once, while changes made on the parameter
 * or by the host reach the slider later, so those tests pump messages first. The fixture's host
 * logs calls per parameter as letters: b for a gesture's begin, v for a value, e for its end.
 */
#include "tests/foundation/gui/AttachmentTestSupport.h"

#include "foundation/gui/attachments/AttachedSlider.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace attachtest;
using Slider = ppf::AttachedSlider<juce::Slider>;

TEST (SliderAttachment, WithoutAParameterTheSliderIsDisabledAndKeepsJuceDefaults)
{
    Fixture f;
    Slider slider (f.bundle, "noSuchParameter");

    EXPECT_FALSE (slider.isEnabled());
    EXPECT_FALSE (slider.hasAttachment());
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 10.0);
    EXPECT_EQ (slider.getInterval(), 0.0);

    // A later null keeps an installed attachment.
    Slider attached (f.bundle, "mix");
    attached.attachToParameter (nullptr);
    EXPECT_TRUE (attached.hasAttachment());
    // A null parameter disables the slider even though the old attachment and its value of 0.5
    // stay.
    EXPECT_FALSE (attached.isEnabled());
    EXPECT_EQ (attached.getValue(), 0.5);
}

TEST (SliderAttachment, RangesTextsAndDefaultsPerKind)
{
    struct Case
    {
        const char* id;
        double minimum, maximum, interval, doubleClickValue;
        juce::String tooltip;
        double shownValue;
    };

    // The four rows cover a linear, a logarithmic, a choice and a bool parameter. Choice and bool
    // sliders step by 1, so three choices give 0 to 2 and a bool gives 0 to 1.
    const Case cases[] {
        { "mix", 0.0, 1.0, 0.0, 0.5, "Dry/wet mix\nof the reverb", 0.5 },
        { "freq", 20.0, 20000.0, 0.0, 1000.0, "Frequency", 1000.0 },
        { "analyzerMode", 0.0, 2.0, 1.0, 0.0, "", 0.0 },
        { "density", 0.0, 1.0, 1.0, 1.0, "", 1.0 },
    };

    Fixture f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        Slider slider (f.bundle, c.id, "name");

        EXPECT_EQ (slider.getName(), "name");
        EXPECT_TRUE (slider.isEnabled());
        EXPECT_EQ (slider.getMinimum(), c.minimum);
        EXPECT_EQ (slider.getMaximum(), c.maximum);
        EXPECT_EQ (slider.getInterval(), c.interval);
        // The skew stays 1 even for freq: its logarithmic curve comes from the range's own
        // mapping, not from JUCE's skew.
        EXPECT_EQ (slider.getSkewFactor(), 1.0);
        EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
        EXPECT_EQ (slider.getDoubleClickReturnValue(), c.doubleClickValue);
        EXPECT_EQ (slider.getTooltip(), c.tooltip);
        EXPECT_EQ (slider.getValue(), c.shownValue);
    }

    Slider mode (f.bundle, "analyzerMode");
    EXPECT_EQ (mode.getTextFromValue (1.5), "Waveform"); // halves away from zero
    // A text that matches no choice gives -1, not 0, so here it stays distinct from the first
    // choice.
    EXPECT_EQ (mode.getValueFromText ("nonsense"), -1.0);
    Slider density (f.bundle, "density");
    EXPECT_EQ (density.getTextFromValue (0.5), "On"); // 0.5 counts as true
    EXPECT_EQ (density.getTextFromValue (0.49), "Off");
}

TEST (SliderAttachment, Log10SliderFollowsTheMappingAndStaysInRange)
{
    Fixture f;
    Slider slider (f.bundle, "freq");

    // Halfway along a logarithmic range lies the geometric mean: sqrt (20 * 20000) = 632.456,
    // where a linear range would give 10010.
    EXPECT_NEAR (slider.proportionOfLengthToValue (0.5), 632.456, 0.01);
    EXPECT_NEAR (slider.valueToProportionOfLength (632.456), 0.5, 1e-5);

    // 19.0 and 20000.5 lie just outside the range, the others far outside. Slider and parameter
    // are both checked, because the value passes from double to float on its way to the parameter.
    for (const double wanted : { -1.0e6, 0.0, 19.0, 20000.5, 1.0e9 })
    {
        slider.setValue (wanted, juce::sendNotificationSync);
        EXPECT_GE (slider.getValue(), 20.0);
        EXPECT_LE (slider.getValue(), 20000.0);
        EXPECT_GE (f.freq().getValue(), 20.0f);
        EXPECT_LE (f.freq().getValue(), 20000.0f);
    }

    // 0.125 is exact in binary, so the loop visits nine positions and ends on exactly 1.0, the end
    // where rounding could overshoot 20000.
    for (double p = 0.0; p <= 1.0; p += 0.125)
    {
        const auto v = slider.proportionOfLengthToValue (p);
        EXPECT_GE (v, 20.0);
        EXPECT_LE (v, 20000.0);
    }
}

TEST (SliderAttachment, ADragIsOneHostGestureAndAnEqualValueWritesNothing)
{
    Fixture f;
    Slider slider (f.bundle, "mix");
    const int mix = f.hostIndex ("mix");

    {
        // The drag ends in this object's destructor, so the block must close before the log is
        // read. The two values inside it then give one b, two v and one e.
        juce::Slider::ScopedDragNotification drag (slider);
        slider.setValue (0.25, juce::sendNotificationSync);
        slider.setValue (0.75, juce::sendNotificationSync);
    }

    EXPECT_EQ (f.host.sequence (mix), "bvve");
    EXPECT_FLOAT_EQ (f.mix().getValue(), 0.75f);

    // The host's change is still on its way when the slider reaches the same value: the slider
    // moves, but there is nothing to write.
    f.hostSet ("mix", 0.25f);
    // Drops the v that hostSet itself logged, so that an empty log below means the slider wrote
    // nothing.
    f.host.clear();
    slider.setValue ((double) f.mix().getValue(), juce::sendNotificationSync);
    EXPECT_EQ (slider.getValue(), (double) f.mix().getValue());
    EXPECT_EQ (f.host.sequence (mix), "");
}

TEST (SliderAttachment, DoubleClickAndAltClickReturnToTheDefault)
{
    Fixture f;
    Slider slider (f.bundle, "freq");
    slider.setBounds (0, 0, 200, 20);
    const int freq = f.hostIndex ("freq");

    f.freq().setValue (5000.0f);
    // The slider must show 5000 before the double click. While it still showed the default of
    // 1000, returning to 1000 would be no change for it.
    ASSERT_TRUE (pumpUntil ([&] { return slider.getValue() == 5000.0; }));
    f.host.clear();
    slider.mouseDoubleClick (mouseEventOn (slider, { 10.0f, 10.0f }, {}, 2));
    EXPECT_FLOAT_EQ (f.freq().getValue(), 1000.0f);
    EXPECT_EQ (f.host.sequence (freq), "bve");

    f.freq().setValue (5000.0f);
    ASSERT_TRUE (pumpUntil ([&] { return slider.getValue() == 5000.0; }));
    f.host.clear();
    const juce::ModifierKeys altClick (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    // The press alone resets the value and completes the gesture; no mouseUp follows.
    slider.mouseDown (mouseEventOn (slider, { 10.0f, 10.0f }, altClick));
    EXPECT_FLOAT_EQ (f.freq().getValue(), 1000.0f);
    EXPECT_EQ (f.host.sequence (freq), "bve");
}

TEST (SliderAttachment, FollowsOutsideChangesWithoutWritingBack)
{
    Fixture f;
    Slider mixSlider (f.bundle, "mix");
    Slider modeSlider (f.bundle, "analyzerMode");
    Slider bypassSlider (f.bundle, "bypass");
    const int mix = f.hostIndex ("mix");

    f.hostSet ("mix", 0.2f);
    f.hostSet ("bypass", 1.0f);
    f.analyzerMode().setIndex (2);
    // The parameter stores floats, so the slider shows 0.2f widened to double, which is not equal
    // to the double 0.2.
    ASSERT_TRUE (pumpUntil ([&] { return mixSlider.getValue() == (double) 0.2f && modeSlider.getValue() == 2.0 && bypassSlider.getValue() == 1.0; }));

    // The single v is the host's own change. A slider that wrote the value back would add letters
    // to it.
    EXPECT_EQ (f.host.sequence (mix), "v");
    EXPECT_EQ (f.host.sequence (f.hostIndex ("bypass")), "v");
}

TEST (SliderAttachment, UnreadableTextInTheTextBoxChangesNothing)
{
    Fixture f;
    Slider slider (f.bundle, "freq");
    auto* box = textBoxOf (slider);
    ASSERT_NE (box, nullptr);
    const auto shown = box->getText();
    const int freq = f.hostIndex ("freq");

    // 1e40 is finite as a double but beyond the largest float, about 3.4e38. The other texts begin
    // with a NaN or an infinity, some followed by a unit.
    for (const char* text : { "nan", "inf", "1e40", "nan1 kHz", "-inf dB", "-nan" })
    {
        SCOPED_TRACE (text);
        typeInto (*box, text);
        EXPECT_EQ (f.freq().getValue(), 1000.0f);
        EXPECT_EQ (slider.getValue(), 1000.0);
        // The box must go back to the formatted value, or it would show a text that the parameter
        // does not have.
        EXPECT_EQ (box->getText(), shown);
    }

    EXPECT_EQ (f.host.sequence (freq), "");

    // A finite value out of range is clamped, inside one gesture.
    typeInto (*box, "1e6");
    EXPECT_EQ (f.freq().getValue(), 20000.0f);
    EXPECT_EQ (f.host.sequence (freq), "bve");
}

TEST (SliderAttachment, TypedChoiceAndBoolTexts)
{
    struct Case
    {
        const char* id;
        const char* text;
        double expected;
    };

    const Case cases[] {
        { "analyzerMode", "Waveform", 2.0 },
        { "analyzerMode", "spectrum", 1.0 },
        { "analyzerMode", "nonsense", 0.0 }, // -1, clamped by the range
        { "density", "off", 0.0 },
        { "density", "On", 1.0 },
        { "density", "maybe", 0.0 },
    };

    Fixture f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + c.text);
        Slider slider (f.bundle, c.id);
        // Starts from a value other than the expected one, so that an ignored text fails. For
        // "maybe" the slider starts at 1 and must arrive at 0.
        slider.setValue (c.expected == 0.0 ? 1.0 : 0.0, juce::sendNotificationSync);
        typeInto (*textBoxOf (slider), c.text);
        EXPECT_EQ (slider.getValue(), c.expected);
        // Greater than 0 serves both kinds: choice 1 of 0 to 2 normalises to 0.5, a true bool to
        // 1.
        EXPECT_EQ (f.bundle.getParameter (c.id)->getNormalisedValue() > 0.0f, c.expected > 0.0);
    }
}

TEST (SliderAttachment, BoolSliderAtHalfCountsAsTrue)
{
    Fixture f;
    Slider slider (f.bundle, "bypass");
    slider.setNormalisableRange ({ 0.0, 1.0 }); // continuous, so 0.5 arrives unsnapped

    slider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_TRUE (f.bypass().getValue());
    slider.setValue (0.49, juce::sendNotificationSync);
    EXPECT_FALSE (f.bypass().getValue());
}

TEST (SliderAttachment, ReplacingTheParameterInstallsTheNewAttachmentFirst)
{
    Fixture f;
    Slider slider (f.bundle, "mix");
    // 2000 differs from freq's default of 1000, so the checks below can tell the taken-over value
    // from the double-click value.
    f.freq().setValue (2000.0f);

    // The old attachment ends its open drag while it goes: by then the slider must already be
    // the new parameter's.
    struct Probe : ppf::ParameterFloat::Listener
    {
        explicit Probe (juce::Slider& s) : slider (s) {}
        void parameterChanged (juce::StringRef, float) override {}
        // Records what the slider looks like at the moment mix's gesture ends, which happens
        // inside attachToParameter.
        void changeGestureEnded (juce::StringRef) override
        {
            maximumAtEnd = slider.getMaximum();
            tooltipAtEnd = slider.getTooltip();
        }
        juce::Slider& slider;
        double maximumAtEnd = 0.0;
        juce::String tooltipAtEnd;
    } probe (slider);

    f.mix().addListener (&probe, true);
    // Opens a gesture on mix, the parameter attached at this point. Replacing the parameter must
    // then close it, or the host would see a drag on mix that never ends.
    juce::Slider::ScopedDragNotification drag (slider);
    slider.attachToParameter (&f.freq());
    f.mix().removeListener (&probe);

    EXPECT_EQ (probe.maximumAtEnd, 20000.0);
    EXPECT_EQ (probe.tooltipAtEnd, "Frequency");
    EXPECT_FALSE (f.mix().isChangeGestureActive());
    EXPECT_EQ (slider.getValue(), 2000.0);
    EXPECT_EQ (slider.getDoubleClickReturnValue(), 1000.0);

    // The old parameter no longer moves the slider.
    f.mix().setValue (0.9f);
    f.settle();
    EXPECT_EQ (slider.getValue(), 2000.0);
}
