/*
 * Types text into labels bound to parameters and checks the parameter's value, the text the label
 * then shows and what the host hears. The fixture supplies the parameter bundle, the host recorder
 * and a clock moved by hand, so gesture timing is exact and needs no real waiting. Changes made
 * outside a label reach it asynchronously, so the test for them pumps the message loop. The last
 * test sends malformed and extreme texts through a label and a slider's text box bound to the same
 * parameter.
 */
#include "tests/foundation/gui/AttachmentTestSupport.h"

#include "foundation/gui/attachments/AttachedLabel.h"
#include "foundation/gui/attachments/AttachedSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace attachtest;
using Label = ppf::AttachedLabel<juce::Label>;

// An id that the bundle does not know is not an error: the label is still made, but disabled,
// empty and without an attachment.
TEST (LabelAttachment, WithoutAParameterTheLabelIsDisabled)
{
    Fixture f;
    Label label (f.bundle, "noSuchParameter");
    EXPECT_FALSE (label.isEnabled());
    EXPECT_FALSE (label.hasAttachment());
    EXPECT_EQ (label.getText(), "");
    EXPECT_EQ (label.getName(), "");
}

TEST (LabelAttachment, TypedTextSetsTheParameterAndTheLabelShowsItsOwnText)
{
    struct Case
    {
        const char* id;
        const char* typed;
        float expectedNormalised;
        const char* shown;
        int hostValues; // -1: the parameter has no host side
    };

    // Numbers out of range are clamped, "2" to 1 and "-3" to 0, and spaces around a number are
    // ignored. Choices match whatever their case; the three modes lie evenly over 0 to 1, so the
    // middle one, Spectrum, reads 0.5.
    const Case cases[] {
        { "mix", "2", 1.0f, "1.00000", 1 },
        { "mix", "0.5", 0.5f, "0.50000", 0 }, // the value it has: nothing written
        { "mix", " 0.25 ", 0.25f, "0.25000", 1 },
        { "mix", "-3", 0.0f, "0.00000", 1 },
        { "bypass", "On", 1.0f, "On", 1 },
        { "bypass", "yes", 0.0f, "Off", 0 }, // not the "on" text: false, as it is
        { "analyzerMode", "spectrum", 0.5f, "Spectrum", -1 },
        { "analyzerMode", "Waveform", 1.0f, "Waveform", -1 },
        { "analyzerMode", "nonsense", 0.0f, "Impulse Response", -1 }, // the default choice
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- '" + c.typed + "'");
        // A new fixture for each case, so each one starts from the default values and an empty
        // host record. The counts of 0 rely on this: "0.5" writes nothing only because mix already
        // is 0.5.
        Fixture f;
        Label label (f.bundle, c.id);
        typeInto (label, c.typed);

        EXPECT_FLOAT_EQ (f.bundle.getParameter (c.id)->getNormalisedValue(), c.expectedNormalised);
        // The label shows the parameter's own wording and not the typed text, even where the entry
        // was not understood: "yes" ends as "Off".
        EXPECT_EQ (label.getText(), c.shown);

        if (c.hostValues >= 0)
        {
            EXPECT_EQ (f.host.count (HostRecorder::value, f.hostIndex (c.id)), c.hostValues);
        }
    }
}

TEST (LabelAttachment, AnEqualChoiceMakesNoWrite)
{
    Fixture f;
    Label label (f.bundle, "analyzerMode");
    // This parameter has no host side, so writes are observed with a listener on the parameter
    // itself.
    ppftest::ChoiceRecorder recorder;
    f.analyzerMode().addListener (&recorder, true);

    typeInto (label, "impulse response");
    typeInto (label, "no such mode"); // the default, which it already is
    EXPECT_EQ (recorder.size(), 0u);
    EXPECT_EQ (label.getText(), "Impulse Response");

    // The recorder is destroyed before the fixture, so it has to be removed here or the parameter
    // would keep a pointer to a dead listener.
    f.analyzerMode().removeListener (&recorder);
}

// Text that reads as NaN or infinity, or as a number beyond the range of float such as 1e40, is
// refused as a whole. "nan1 kHz" is not rescued as 1 kHz either; the value stays at 1000 and the
// old text comes back.
TEST (LabelAttachment, UnreadableNumbersChangeNothing)
{
    Fixture f;
    Label label (f.bundle, "freq");
    const auto shown = label.getText();

    for (const char* text : { "nan", "NaN", "-nan", "inf", "-inf", "1e40", "-1e40", "nan1 kHz", "-inf dB" })
    {
        SCOPED_TRACE (text);
        typeInto (label, text);
        EXPECT_EQ (f.freq().getValue(), 1000.0f);
        EXPECT_EQ (label.getText(), shown);
    }

    // An empty record also shows that no gesture was opened and closed around a refused entry.
    EXPECT_EQ (f.host.sequence (f.hostIndex ("freq")), "");
}

// Each edit that changes the value restarts the 500 ms wait. The second edit comes at 300 ms, so
// at 799 ms the gesture is still open, and it ends at 800 ms. Without the restart it would have
// ended at 500 ms, between the "vv" and the check.
TEST (LabelAttachment, EditsLessThan500MsApartAreOneGesture)
{
    Fixture f;
    Label label (f.bundle, "mix");
    const int mix = f.hostIndex ("mix");

    typeInto (label, "0.2");
    f.clock.advance (300);
    typeInto (label, "0.3");
    f.clock.advance (499);
    EXPECT_EQ (f.host.sequence (mix), "bvv");
    EXPECT_TRUE (f.mix().isChangeGestureActive());

    f.clock.advance (1);
    EXPECT_EQ (f.host.sequence (mix), "bvve");
    EXPECT_EQ (f.clock.runningTimers(), 0u);

    // An entry that changes nothing neither opens a gesture nor restarts one.
    typeInto (label, "0.3");
    typeInto (label, "nan");
    EXPECT_EQ (f.clock.runningTimers(), 0u);
    EXPECT_EQ (f.host.sequence (mix), "bvve");
}

TEST (LabelAttachment, FollowsOutsideChanges)
{
    Fixture f;
    Label mix (f.bundle, "mix");
    Label bypass (f.bundle, "bypass");
    Label mode (f.bundle, "analyzerMode");

    f.hostSet ("mix", 0.75f);
    f.hostSet ("bypass", 1.0f);
    // Set on the parameter directly, because analyzerMode has no host side to change it from.
    f.analyzerMode().setIndex (1);

    EXPECT_TRUE (pumpUntil ([&] { return mix.getText() == "0.75000" && bypass.getText() == "On" && mode.getText() == "Spectrum"; }));
    // Exactly one value and no gesture: a label that takes over an outside change must not write
    // it back to the parameter.
    EXPECT_EQ (f.host.sequence (f.hostIndex ("mix")), "v");
    EXPECT_EQ (f.host.sequence (f.hostIndex ("bypass")), "v");
}

TEST (LabelAttachment, HostileTextsLeaveEveryParameterFiniteAndInRange)
{
    juce::String digits;

    // (i * 7) % 10 runs through 0, 7, 4, 1, 8, 5, 2, 9, 6, 3 and repeats, giving 10000 digits.
    // Prefixed with "9" this is a number far beyond even double; after "0." it is an extremely
    // long fraction.
    for (int i = 0; i < 10000; ++i)
        digits << juce::String::charToString ((juce::juce_wchar) ('0' + (i * 7) % 10));

    const juce::String texts[] {
        "",
        " ",
        "\t\n",
        "nan",
        "NaN",
        "-nan",
        "nan(0x1)",
        "inf",
        "-inf",
        "+inf",
        "infinity",
        "1e40",
        "-1e40",
        "1e-50",
        "nan1 kHz",
        "-inf dB",
        "1e",
        "--1",
        "0x10",
        "1,5",
        "-0",
        "+",
        ".",
        "9" + digits,
        "-" + digits,
        "0." + digits,
        juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x82\xac \xe4\xb8\x80")),
        juce::String (juce::CharPointer_UTF8 ("\xef\xbc\x91")),
        "On",
        "Spectrum",
        "20000",
        "-20000",
    };

    // One fixture serves all the texts, so each entry starts from whatever the one before it left.
    // The checks below are therefore rules that hold for any value, not expected results.
    Fixture f;
    const char* ids[] { "mix", "freq", "bypass", "density", "analyzerMode" };

    for (const auto* id : ids)
    {
        Label label (f.bundle, id);
        ppf::AttachedSlider<juce::Slider> slider (f.bundle, id);
        auto& parameter = *f.bundle.getParameter (id);
        const auto& range = parameter.getNormalisableRange();

        for (const auto& text : texts)
        {
            SCOPED_TRACE (juce::String (id) + " <- '" + text.substring (0, 20) + "'");

            // Both controls are bound to the same parameter, and each text goes in through both,
            // as each has its own way from text to value.
            for (auto* box : { static_cast<juce::Label*> (&label), textBoxOf (slider) })
            {
                typeInto (*box, text);
                const auto normalised = parameter.getNormalisedValue();
                EXPECT_TRUE (std::isfinite (normalised));
                EXPECT_GE (normalised, 0.0f);
                EXPECT_LE (normalised, 1.0f);

                // Only float parameters have a plain value to hold against the range; for the
                // other kinds the normalised checks above have to do.
                if (auto* p = dynamic_cast<ppf::ParameterFloat*> (&parameter))
                {
                    EXPECT_TRUE (std::isfinite (p->getValue()));
                    EXPECT_GE (p->getValue(), range.start);
                    EXPECT_LE (p->getValue(), range.end);
                }

                // Checked on the slider after entries in the label as well, so a bad value cannot
                // hide in the control that was not typed into.
                EXPECT_TRUE (std::isfinite (slider.getValue()));
                EXPECT_FALSE (label.getText().containsIgnoreCase ("nan") || label.getText().containsIgnoreCase ("inf"));
            }
        }
    }
}
