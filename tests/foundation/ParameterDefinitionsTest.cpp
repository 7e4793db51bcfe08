/*
 * Compares the product's real parameter list with a table of expected rows, then checks how those
 * parameters behave in a bundle. The same list function serves the plug-in and the renderer, and
 * the tests cover the differences in length and mode. Further tests fix the host order, the
 * initial locks, the curve of selected ranges and the texts shown and typed for values. List order
 * matters throughout, because rows and parameters are paired by position.
 */
#include "foundation/Constants.h"
#include "foundation/ParameterDefinitions.h"
#include "foundation/ppf/Bundle.h"
#include "tests/support/ExpectedParameters.h"
#include "tests/support/MinimalProcessor.h"

#include <gtest/gtest.h>

namespace
{
using HostProcessor = test_support::MinimalProcessor;

// In list order: the table the host tool checks the built modules against.
const auto& table = quenta::expected::getParameters();

// The bundle has to stay alive for as long as the returned reference is used.
const ppf::ParameterFloatDef& floatDefinition (const ppf::Bundle& bundle, const juce::String& id)
{
    return bundle.getParameterAs<ppf::ParameterFloat> (id)->getDefinition();
}
} // namespace

TEST (ParameterDefinitions, TheListMatchesTheTable)
{
    for (const auto forRenderer : { false, true })
    {
        const auto list = createParameterDefinitions (forRenderer);
        // The renderer's list must equal the first 24 rows, since both are walked with one index.
        // The two parameters it lacks are therefore the last two rows.
        ASSERT_EQ (list.size(), forRenderer ? 24 : 26);
        ASSERT_EQ (table.size(), 26u);

        for (int i = 0; i < list.size(); ++i)
        {
            const auto& row = table[(size_t) i];
            const auto& def = *list[i].definition;
            // Adds the row's ID to any failure in this pass, which the bare comparisons would not
            // show.
            SCOPED_TRACE (row.id);

            EXPECT_EQ (def.paramID, row.id);
            EXPECT_EQ (def.name, row.name);
            EXPECT_TRUE (def.finalized);
            EXPECT_EQ (def.lockedByDefault, row.lockedByDefault);
            EXPECT_EQ (def.persistence.get(), 0);
            EXPECT_EQ (def.description.size(), 1);
            EXPECT_TRUE (def.description[0].isNotEmpty());

            // In the renderer's list nothing is automatable, whatever the row says about the host.
            const auto automatable = ! forRenderer && row.seenByHost;
            EXPECT_EQ (def.mode.get(), automatable ? ppf::ParameterMode::automatable : ppf::ParameterMode::nonAutomatable);

            if (auto* f = dynamic_cast<const ppf::ParameterFloatDef*> (&def))
            {
                EXPECT_EQ (f->rangeStart.get(), row.start);
                EXPECT_EQ (f->rangeEnd.get(), row.end);
                EXPECT_EQ (f->getDefaultValue(), row.defaultValue);
            }
            else if (auto* b = dynamic_cast<const ppf::ParameterBoolDef*> (&def))
            {
                // The table stores defaults as floats, so for an on/off row anything but 0 means
                // true.
                EXPECT_EQ (b->getDefaultValue(), row.defaultValue != 0.0f);
            }
            else if (auto* c = dynamic_cast<const ppf::ParameterChoiceDef*> (&def))
            {
                EXPECT_EQ (c->choices, juce::StringArray ({ "Impulse Response", "Spectrum", "Waveform" }));
                EXPECT_EQ (c->getDefaultIndex(), 0);
            }
            else
            {
                // A definition of a new kind fails here until a branch for it is added.
                ADD_FAILURE() << "unknown kind";
            }
        }
    }
}

TEST (ParameterDefinitions, TheHostSeesTwentyFiveInOrderAndLocksHoldAtStart)
{
    HostProcessor processor;
    ppf::Bundle bundle (processor, createParameterDefinitions (false));

    const auto& hostParameters = processor.getParameters();
    ASSERT_EQ (hostParameters.size(), 25);

    int index = 0;

    for (const auto& row : table)
    {
        // One of the 26 rows is hidden from the host. Skipping it before the index advances keeps
        // rows and host parameters aligned.
        if (! row.seenByHost)
            continue;

        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (hostParameters[index++]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, row.id);
    }

    // Locks are checked for all rows, including the one the host does not see.
    for (const auto& row : table)
        EXPECT_EQ (bundle.getParameter (row.id)->isLocked(), row.lockedByDefault) << row.id;
}

TEST (ParameterDefinitions, LogarithmicRangesPutTheGeometricMeanInTheMiddle)
{
    // No processor is needed, because the renderer's definitions are all non-automatable.
    ppf::Bundle bundle (createParameterDefinitions (true));

    struct Case
    {
        const char* id;
        float middle;
    };

    // log10 for the frequencies, times and ratios, log2 for the movement speed, linear elsewhere.
    const Case cases[] = {
        { "decay", std::sqrt (0.1f * 30.0f) },
        { "lowFreqDecay", 1.0f },
        { "movementSpeedInHz", std::sqrt (0.1f * 5.0f) },
        { "lowCutFreqInHz", std::sqrt (10.0f * 400.0f) },
        { "highEQFreqInHz", std::sqrt (100.0f * 22000.0f) },
        { "bellDampQ", 1.0f },
        { "size", 0.5f },
        { "wetLevel", 0.0f },
    };

    // The tolerance grows with the expected value: about 1.5 for the 1483 Hz middle of
    // highEQFreqInHz, but 0.001 where the middle is 0.
    for (const auto& c : cases)
        EXPECT_NEAR (floatDefinition (bundle, c.id).getNormalisableRange().convertFrom0to1 (0.5f), c.middle, 1.0e-3f * (1.0f + c.middle)) << c.id;
}

TEST (ParameterDefinitions, ValueTexts)
{
    ppf::Bundle bundle (createParameterDefinitions (true));

    const auto text = [&] (const char* id, float value, int maximumLength = 8) {
        return floatDefinition (bundle, id).valueToText (value, maximumLength);
    };

    const auto value = [&] (const char* id, const char* typed) { return floatDefinition (bundle, id).textToValue (typed); };

    EXPECT_EQ (text ("size", 0.7f), "70 %");
    // Percentages are rounded to whole numbers: 25.6 becomes 26 and 25.4 becomes 25.
    EXPECT_EQ (text ("mix", 0.256f), "26 %");
    EXPECT_EQ (text ("earlyLateMix", 0.254f), "25 %");

    EXPECT_EQ (text ("decay", 29.99f), "29.99 s");
    // The top of the decay range stands for endless decay and is shown as a word, while 29.99 is
    // still a number. Below, 0.1 switches to milliseconds.
    EXPECT_EQ (text ("decay", 30.0f), "inf");
    EXPECT_EQ (text ("decay", 0.1f), "100 ms");
    EXPECT_EQ (text ("decay", 4.0f), "4.00 s");

    // Typing the word in any of these forms gives the top of the range again, so the displayed
    // text can be read back.
    for (const auto* typed : { "INF", "Inf.", "infinite" })
        EXPECT_EQ (value ("decay", typed), 30.0f) << typed;

    EXPECT_FLOAT_EQ (value ("decay", "250 ms"), 0.25f);

    EXPECT_EQ (text ("lowFreqDecay", 1.0f, 6), "1.000x");
    // A shorter limit costs a decimal, not the unit: six characters allow "1.000x", five allow
    // "1.00x".
    EXPECT_EQ (text ("lowFreqDecay", 1.0f, 5), "1.00x");
    EXPECT_EQ (text ("diffusion", 0.5f, 5), "0.500");
    EXPECT_EQ (text ("bellDampQ", 10.0f, 6), "10.000");
    EXPECT_EQ (text ("bellDampQ", 10.0f, 5), "10.00");

    EXPECT_EQ (text ("lowCutFreqInHz", 100.0f), "100.0 Hz");
    EXPECT_EQ (text ("highEQFreqInHz", 22000.0f), "22.0 kHz");
    EXPECT_FLOAT_EQ (value ("highEQFreqInHz", "1.5 kHz"), 1500.0f);

    EXPECT_EQ (text ("wetLevel", 0.0f), "0.0 dB");
    EXPECT_EQ (text ("wetLevel", -6.0f), "-6.0 dB");
    EXPECT_EQ (text ("lowEQGainInDecibels", 3.5f), "+3.5 dB");

    EXPECT_EQ (text ("spatialBalanceLeftRight", 0.0f), "0 %");
    // The sign picks the side and the magnitude gives the percentage. This text has 11 characters,
    // so the default limit of 8 does not cut it.
    EXPECT_EQ (text ("spatialBalanceLeftRight", -1.0f), "left: 100 %");
    EXPECT_EQ (text ("spatialBalanceUpDown", 0.123f), "up: 12.3 %");
    EXPECT_EQ (text ("spatialBalanceFrontBack", 0.5f), "front: 50 %");

    struct Typed
    {
        const char* text;
        float value;
    };

    // A side word or its first letter sets the sign, so "down 25" gives -0.25. A bare 0.5 is taken
    // as a fraction, not as half a percent.
    for (const auto& t : { Typed { "up: 50 %", 0.5f }, Typed { "u50", 0.5f }, Typed { "50 %", 0.5f }, Typed { "down 25", -0.25f },
                           Typed { "-50%", -0.5f }, Typed { "0.5", 0.5f } })
        EXPECT_FLOAT_EQ (value ("spatialBalanceUpDown", t.text), t.value) << t.text;

    const auto& density = bundle.getParameterAs<ppf::ParameterBool> (ParameterIDs::density)->getDefinition();
    EXPECT_EQ (density.boolToText (true, 8), "High");
    EXPECT_EQ (density.boolToText (false, 8), "Normal");

    for (const auto* typed : { "", "n", "Normal", "NORMAL" })
        EXPECT_FALSE (density.textToBool (typed)) << typed;

    // The reader matches the custom text, unlike the default one, which knows only "On".
    EXPECT_TRUE (density.textToBool ("High"));
}
