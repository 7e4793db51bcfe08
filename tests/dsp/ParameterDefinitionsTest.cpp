/*
 * Holds the plug-in's parameter definitions against a hand-written table, then checks how values
 * map to the normalised range and to and from text. The table's order matters, because both the
 * definition list and the host's parameters are compared with it by position. Definitions are read
 * directly from the list or through a bundle built from it; the bundle gets a processor only where
 * the host's view is tested.
 */
#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"
#include "tests/support/MinimalProcessor.h"
#include "processor/ParameterDefinitions.h"

#include <gtest/gtest.h>

namespace
{
using HostProcessor = test_support::MinimalProcessor;

// Expected properties of one parameter. The row doesn't say whether it is a float, bool or choice;
// the test finds that out from the definition and reads the number fields accordingly.
struct Row
{
    const char* id;
    const char* name;
    float start, end, defaultValue; // Bool: 0 / 1; Choice: the default index
    // Compared with the definition's default and with the state of the parameter in a new bundle.
    bool locked;
};

// In list order.
const Row table[] = {
    { "size", "Size", 0.0f, 1.0f, 0.7f, false },
    { "decay", "Decay", 0.1f, 30.0f, 4.0f, false },
    { "lowFreqDecay", "LF Decay", 0.25f, 4.0f, 1.0f, false },
    { "lowFreqDecayCrossoverFreq", "LF X-Over", 50.0f, 500.0f, 100.0f, false },
    { "diffusion", "Diffusion", 0.0f, 1.0f, 0.5f, false },
    { "density", "Density", 0.0f, 1.0f, 1.0f, false },
    { "earlyLateMix", "Early / Late Reflections", 0.0f, 1.0f, 0.5f, false },
    { "movementAmt", "Movement", 0.0f, 1.0f, 0.25f, false },
    { "movementSpeedInHz", "Movement Speed", 0.1f, 5.0f, 1.0f, false },
    { "lowDampFreqInHz", "Low Damp Freq", 20.0f, 5000.0f, 30.0f, false },
    { "highDampFreqInHz", "High Damp Freq", 100.0f, 22000.0f, 3000.0f, false },
    { "bellDampFreqInHz", "Bell Damp Freq", 100.0f, 22000.0f, 1000.0f, false },
    { "bellDampGainInDecibels", "Bell Damp Gain", -6.0f, 0.0f, 0.0f, false },
    { "bellDampQ", "Bell Damp Q", 0.1f, 10.0f, 0.7f, false },
    { "lowEQGainInDecibels", "Low EQ Gain", -12.0f, 12.0f, -4.0f, false },
    { "lowEQFreqInHz", "Low EQ Freq", 20.0f, 5000.0f, 100.0f, false },
    { "highEQGainInDecibels", "High EQ Gain", -12.0f, 12.0f, -4.0f, false },
    { "highEQFreqInHz", "High EQ Freq", 100.0f, 22000.0f, 1000.0f, false },
    { "lowCutFreqInHz", "Low Cut Freq", 10.0f, 400.0f, 20.0f, false },
    { "spatialBalanceFrontBack", "Spatial Balance: front / rear", -1.0f, 1.0f, 0.0f, false },
    { "spatialBalanceLeftRight", "Spatial Balance: left / right", -1.0f, 1.0f, 0.0f, false },
    { "spatialBalanceUpDown", "Spatial Balance: up / down", -1.0f, 1.0f, 0.0f, false },
    { "wetLevel", "Wet Level", -24.0f, 24.0f, 0.0f, false },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, true },
    { "analyzerMode", "Analyzer Mode", 0.0f, 2.0f, 0.0f, true },
    { "bypass", "Bypass", 0.0f, 1.0f, 0.0f, true },
};

// The id must name a float parameter, as the result of the lookup is dereferenced directly;
// "density", for one, is a bool. The reference is to be used only while the bundle lives.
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
        // The renderer's list lacks the last two rows, "analyzerMode" and "bypass". Rows are
        // matched by index, so parameters left out for the renderer have to stay at the end of the
        // table. Stopping here on a wrong size also keeps the loop from reading past the table.
        ASSERT_EQ (list.size(), forRenderer ? 24 : 26);

        for (int i = 0; i < list.size(); ++i)
        {
            const auto& row = table[i];
            const auto& def = *list[i].definition;
            // Adds the id to the failure messages below, which would otherwise not tell which row
            // they belong to.
            SCOPED_TRACE (row.id);

            EXPECT_EQ (def.paramID, row.id);
            EXPECT_EQ (def.name, row.name);
            EXPECT_TRUE (def.finalized);
            EXPECT_EQ (def.lockedByDefault, row.locked);
            EXPECT_EQ (def.persistence.get(), 0);
            EXPECT_EQ (def.description.size(), 1);
            EXPECT_TRUE (def.description[0].isNotEmpty());

            // For the renderer nothing is automatable; for the plug-in everything is except
            // "analyzerMode".
            const auto automatable = ! forRenderer && juce::String (row.id) != "analyzerMode";
            EXPECT_EQ (def.mode.get(), automatable ? ppf::ParameterMode::automatable : ppf::ParameterMode::nonAutomatable);

            if (auto* f = dynamic_cast<const ppf::ParameterFloatDef*> (&def))
            {
                // Exact comparisons: the definition must hold the very float values of the table,
                // not ones rounded by a conversion to the normalised range and back.
                EXPECT_EQ (f->rangeStart.get(), row.start);
                EXPECT_EQ (f->rangeEnd.get(), row.end);
                EXPECT_EQ (f->getDefaultValue(), row.defaultValue);
            }
            else if (auto* b = dynamic_cast<const ppf::ParameterBoolDef*> (&def))
            {
                // A bool's default is written as a number in the table: 1 for "density" means
                // true, 0 for "bypass" means false.
                EXPECT_EQ (b->getDefaultValue(), row.defaultValue != 0.0f);
            }
            else if (auto* c = dynamic_cast<const ppf::ParameterChoiceDef*> (&def))
            {
                EXPECT_EQ (c->choices, juce::StringArray ({ "Impulse Response", "Spectrum", "Waveform" }));
                EXPECT_EQ (c->getDefaultIndex(), 0);
            }
            else
            {
                // A new kind of parameter fails here instead of passing with its range and default
                // unchecked.
                ADD_FAILURE() << "unknown kind";
            }
        }
    }
}

TEST (ParameterDefinitions, TheHostSeesTwentyFiveInOrderAndLocksHoldAtStart)
{
    HostProcessor processor;
    // Constructing the bundle with the processor is what adds the parameters to it, so the host's
    // list is read only afterwards.
    ppf::Bundle bundle (processor, createParameterDefinitions (false));

    const auto& hostParameters = processor.getParameters();
    // 26 rows less "analyzerMode", which isn't automatable and doesn't appear in the host's list.
    ASSERT_EQ (hostParameters.size(), 25);

    int index = 0;

    for (const auto& row : table)
    {
        if (juce::String (row.id) == "analyzerMode")
            continue;

        // The index moves on only for rows the host sees, so "bypass", at 25 in the table, is
        // expected at 24 here.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (hostParameters[index++]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, row.id);
    }

    // This loop skips nothing: "analyzerMode" is hidden from the host but is still in the bundle,
    // with its lock.
    for (const auto& row : table)
        EXPECT_EQ (bundle.getParameter (row.id)->isLocked(), row.locked) << row.id;
}

TEST (ParameterDefinitions, LogarithmicRangesPutTheGeometricMeanInTheMiddle)
{
    ppf::Bundle bundle (createParameterDefinitions (true));

    struct Case
    {
        const char* id;
        // The value expected at the normalised position 0.5. On a logarithmic range that is sqrt
        // (start * end) whatever the base: 1.73 s for "decay", and 1 for "lowFreqDecay" from sqrt
        // (0.25 * 4). On a linear range it is the plain average, 0 for "wetLevel".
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

    // The tolerance is a thousandth of the value plus a thousandth: about 1.5 Hz at 1483 Hz, and
    // still 0.001 where the middle is 0.
    for (const auto& c : cases)
        EXPECT_NEAR (floatDefinition (bundle, c.id).getNormalisableRange().convertFrom0to1 (0.5f), c.middle, 1.0e-3f * (1.0f + c.middle)) << c.id;
}

TEST (ParameterDefinitions, ValueTexts)
{
    ppf::Bundle bundle (createParameterDefinitions (true));

    // The maximum length makes some texts give up decimals, as the pairs with 6 and 5 characters
    // below show. It is no hard limit: "left: 100 %" has 11 characters at a maximum of 8.
    const auto text = [&] (const char* id, float value, int maximumLength = 8)
    {
        return floatDefinition (bundle, id).valueToText (value, maximumLength);
    };

    const auto value = [&] (const char* id, const char* typed) { return floatDefinition (bundle, id).textToValue (typed); };

    EXPECT_EQ (text ("size", 0.7f), "70 %");
    // Percentages are rounded, not cut off: 25.6 becomes 26 and 25.4 becomes 25.
    EXPECT_EQ (text ("mix", 0.256f), "26 %");
    EXPECT_EQ (text ("earlyLateMix", 0.254f), "25 %");

    EXPECT_EQ (text ("decay", 29.99f), "29.99 s");
    // The end of the range stands for an endless decay; just below it the time is still shown as a
    // number.
    EXPECT_EQ (text ("decay", 30.0f), "inf");
    EXPECT_EQ (text ("decay", 0.1f), "100 ms");
    EXPECT_EQ (text ("decay", 4.0f), "4.00 s");

    // Typing goes the other way: these spellings give 30, the end of the range, regardless of case
    // or a final dot.
    for (const auto* typed : { "INF", "Inf.", "infinite" })
        EXPECT_EQ (value ("decay", typed), 30.0f) << typed;

    // A typed unit scales the number, here 250 / 1000; the kHz entry below multiplies by 1000.
    EXPECT_FLOAT_EQ (value ("decay", "250 ms"), 0.25f);

    EXPECT_EQ (text ("lowFreqDecay", 1.0f, 6), "1.000x");
    EXPECT_EQ (text ("lowFreqDecay", 1.0f, 5), "1.00x");
    EXPECT_EQ (text ("diffusion", 0.5f, 5), "0.500");
    EXPECT_EQ (text ("bellDampQ", 10.0f, 6), "10.000");
    EXPECT_EQ (text ("bellDampQ", 10.0f, 5), "10.00");

    EXPECT_EQ (text ("lowCutFreqInHz", 100.0f), "100.0 Hz");
    EXPECT_EQ (text ("highEQFreqInHz", 22000.0f), "22.0 kHz");
    EXPECT_FLOAT_EQ (value ("highEQFreqInHz", "1.5 kHz"), 1500.0f);

    EXPECT_EQ (text ("wetLevel", 0.0f), "0.0 dB");
    EXPECT_EQ (text ("wetLevel", -6.0f), "-6.0 dB");
    // Positive gains carry a plus sign, while zero has no sign at all.
    EXPECT_EQ (text ("lowEQGainInDecibels", 3.5f), "+3.5 dB");

    // The sign turns into a word: negative is left, positive is up or front, and zero names no
    // direction.
    EXPECT_EQ (text ("spatialBalanceLeftRight", 0.0f), "0 %");
    EXPECT_EQ (text ("spatialBalanceLeftRight", -1.0f), "left: 100 %");
    EXPECT_EQ (text ("spatialBalanceUpDown", 0.123f), "up: 12.3 %");
    EXPECT_EQ (text ("spatialBalanceFrontBack", 0.5f), "front: 50 %");

    struct Typed
    {
        const char* text;
        float value;
    };

    // The direction may be a word or just its first letter, with or without colon and percent
    // sign, and "down" negates the number. A minus sign works as well, and a bare 0.5 is taken as
    // the fraction itself, not as half a percent.
    for (const auto& t : { Typed { "up: 50 %", 0.5f }, Typed { "u50", 0.5f }, Typed { "50 %", 0.5f }, Typed { "down 25", -0.25f },
                           Typed { "-50%", -0.5f }, Typed { "0.5", 0.5f } })
        EXPECT_FLOAT_EQ (value ("spatialBalanceUpDown", t.text), t.value) << t.text;

    const auto& density = bundle.getParameterAs<ppf::ParameterBool> (ParameterIDs::density)->getDefinition();
    EXPECT_EQ (density.boolToText (true, 8), "High");
    EXPECT_EQ (density.boolToText (false, 8), "Normal");

    // Empty text counts as "Normal", and so do a single letter and other capitalisation.
    for (const auto* typed : { "", "n", "Normal", "NORMAL" })
        EXPECT_FALSE (density.textToBool (typed)) << typed;

    EXPECT_TRUE (density.textToBool ("High"));
}
