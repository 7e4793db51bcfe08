#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"
#include "tests/support/MinimalProcessor.h"
#include "foundation/ParameterDefinitions.h"

#include <gtest/gtest.h>

namespace
{
using HostProcessor = test_support::MinimalProcessor;

// The texts as the host and the editor get them: through the parameters of the processor's list.
class ValueTexts : public ::testing::Test
{
protected:
    ppf::Parameter& parameter (const char* id) const
    {
        auto* p = bundle.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    juce::String text (const char* id, float value, int maximumLength) const
    {
        auto& p = parameter (id);
        return p.getTextForNormalisedValue (p.getNormalisableRange().convertTo0to1 (value), maximumLength);
    }

    float value (const char* id, const juce::String& typed) const
    {
        auto& p = parameter (id);
        return p.getNormalisableRange().convertFrom0to1 (p.getNormalisedValueForText (typed));
    }

    HostProcessor processor;
    ppf::Bundle bundle { processor, createParameterDefinitions (false) };
};

struct TextRow
{
    const char* id;
    float value;
    int maximumLength;
    const char* text;
};

struct TypedRow
{
    const char* id;
    const char* typed;
    float value;
};
} // namespace

TEST_F (ValueTexts, EveryKindTurnsValuesIntoItsText)
{
    const TextRow rows[] = {
        // Percent: whole percent, halves away from zero; the length is not used
        { "size", 0.7f, 8, "70 %" },
        { "size", 0.256f, 8, "26 %" },
        { "earlyLateMix", 0.254f, 2, "25 %" },
        { "mix", 1.0f, 3, "100 %" },
        { "size", 0.0f, 8, "0 %" },
        // Decay time: milliseconds below a second, seconds with two decimals, "inf" at the top
        { "decay", 0.1f, 8, "100 ms" },
        { "decay", 0.25f, 8, "250 ms" },
        { "decay", 4.0f, 3, "4.00 s" },
        { "decay", 12.5f, 8, "12.50 s" },
        { "decay", 29.99f, 8, "29.99 s" },
        { "decay", 30.0f, 8, "inf" },
        // Ratio
        { "lowFreqDecay", 1.0f, 6, "1.000x" },
        { "lowFreqDecay", 1.0f, 5, "1.00x" },
        { "lowFreqDecay", 1.0f, 0, "1.00x" },
        { "lowFreqDecay", 0.25f, 8, "0.250x" },
        { "lowFreqDecay", 4.0f, 8, "4.000x" },
        // Frequency: at least 8 characters, a metric prefix after a blank
        { "lowFreqDecayCrossoverFreq", 100.0f, 8, "100.0 Hz" },
        { "highEQFreqInHz", 22000.0f, 8, "22.0 kHz" },
        { "lowCutFreqInHz", 20.0f, 8, "20.00 Hz" },
        { "highEQFreqInHz", 1000.0f, 4, "1.00 kHz" },
        { "bellDampFreqInHz", 2500.0f, 12, "2.50 kHz" },
        { "movementSpeedInHz", 0.5f, 8, "0.50 Hz" },
        // Three decimals, no unit
        { "diffusion", 0.5f, 5, "0.500" },
        { "bellDampQ", 10.0f, 6, "10.000" },
        { "bellDampQ", 10.0f, 5, "10.00" },
        { "movementAmt", 0.25f, 0, "0.250" },
        // Decibels: "+" only above 0
        { "wetLevel", 0.0f, 8, "0.0 dB" },
        { "wetLevel", -6.0f, 8, "-6.0 dB" },
        { "lowEQGainInDecibels", 3.5f, 8, "+3.5 dB" },
        { "highEQGainInDecibels", -12.0f, 8, "-12.0 dB" },
        { "wetLevel", 24.0f, 8, "+24.0 dB" },
        { "bellDampGainInDecibels", -6.0f, 3, "-6.0 dB" },
        // Density
        { "density", 1.0f, 8, "High" },
        { "density", 0.0f, 8, "Normal" },
        // Balance: word for the side, percent of the full swing with at most two decimals
        { "spatialBalanceFrontBack", 0.5f, 8, "front: 50 %" },
        { "spatialBalanceFrontBack", -0.5f, 8, "rear: 50 %" },
        { "spatialBalanceLeftRight", -1.0f, 8, "left: 100 %" },
        { "spatialBalanceLeftRight", 1.0f, 8, "right: 100 %" },
        { "spatialBalanceUpDown", 0.123f, 8, "up: 12.3 %" },
        { "spatialBalanceUpDown", -0.25f, 8, "down: 25 %" },
        { "spatialBalanceUpDown", 0.333f, 8, "up: 33.3 %" },
        { "spatialBalanceUpDown", 0.0f, 8, "0 %" },
        // The framework's own texts: Bool and Choice
        { "bypass", 1.0f, 8, "On" },
        { "bypass", 0.0f, 8, "Off" },
        { "bypass", 0.0f, 2, "Of" },
        { "analyzerMode", 0.0f, 20, "Impulse Response" },
        { "analyzerMode", 1.0f, 20, "Spectrum" },
        { "analyzerMode", 2.0f, 20, "Waveform" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (text (row.id, row.value, row.maximumLength), row.text) << row.id << " " << row.value << " L " << row.maximumLength;
}

TEST_F (ValueTexts, TypedTextsBecomeValues)
{
    const TypedRow rows[] = {
        // Decay time
        { "decay", "INF", 30.0f },
        { "decay", "Inf.", 30.0f },
        { "decay", "infinite", 30.0f },
        { "decay", "250 ms", 0.25f },
        { "decay", "4.00 s", 4.0f },
        { "decay", "12.5", 12.5f },
        // Frequency, with a metric prefix
        { "highEQFreqInHz", "1.5 kHz", 1500.0f },
        { "highEQFreqInHz", "2k", 2000.0f },
        { "lowCutFreqInHz", "20.00 Hz", 20.0f },
        { "lowEQFreqInHz", "100", 100.0f },
        { "movementSpeedInHz", "0,5 Hz", 0.5f },
        // The framework default reads the number in the parameter's own unit
        { "wetLevel", "-3.0 dB", -3.0f },
        { "lowFreqDecay", "2.000x", 2.0f },
        { "diffusion", "0.750", 0.75f },
        { "size", "0.25", 0.25f },
        { "size", "70", 1.0f }, // 70 in the unit of 0 .. 1, limited to the range
        // Density: any beginning of "Normal" is false
        { "density", "", 0.0f },
        { "density", "n", 0.0f },
        { "density", "Normal", 0.0f },
        { "density", "NORMAL", 0.0f },
        { "density", "High", 1.0f },
        { "density", "x", 1.0f },
        // Balance: the side's first letter, a percent sign, or a plain number on the -1 .. 1 scale
        { "spatialBalanceUpDown", "up: 50 %", 0.5f },
        { "spatialBalanceUpDown", "u50", 0.5f },
        { "spatialBalanceUpDown", "50 %", 0.5f },
        { "spatialBalanceUpDown", "down 25", -0.25f },
        { "spatialBalanceUpDown", "-50%", -0.5f },
        { "spatialBalanceUpDown", "0.5", 0.5f },
        { "spatialBalanceFrontBack", "rear: 30 %", -0.3f },
        { "spatialBalanceFrontBack", "Front 10", 0.1f },
        { "spatialBalanceLeftRight", "left: 100 %", -1.0f },
        { "spatialBalanceLeftRight", "r20", 0.2f },
        // Bool default
        { "bypass", "On", 1.0f },
        { "bypass", " on ", 1.0f },
        { "bypass", "Off", 0.0f },
        { "bypass", "yes", 0.0f },
    };

    for (const auto& row : rows)
        EXPECT_NEAR (value (row.id, row.typed), row.value, 1.0e-4f * juce::jmax (1.0f, std::abs (row.value))) << row.id << " \"" << row.typed << "\"";
}

// Every kind but Percent reads its own text back (Percent texts read as a plain number in the
// parameter's unit, as the framework default does).
TEST_F (ValueTexts, TextsReadBackAsTheirValues)
{
    for (const auto& node : createParameterDefinitions (false))
    {
        const auto* floatDef = dynamic_cast<const ppf::ParameterFloatDef*> (node.definition.get());

        if (floatDef == nullptr || floatDef->paramID == "size" || floatDef->paramID == "earlyLateMix" || floatDef->paramID == "mix")
            continue;

        const auto& id = floatDef->paramID;
        const float start = floatDef->rangeStart.get();
        const float end = floatDef->rangeEnd.get();

        for (const auto v : { start, floatDef->getDefaultValue(), end, start + 0.37f * (end - start) })
        {
            const auto shown = text (id.toRawUTF8(), v, 8);

            // Back to within half a step of the last digit shown.
            const auto number = shown.initialSectionContainingOnly ("+-0123456789.");
            const auto decimals = number.containsChar ('.') ? number.length() - number.indexOfChar ('.') - 1 : 0;
            const auto unitScale = shown.contains (" k") ? 1000.0f : (shown.contains ("ms") ? 0.001f : (shown.contains ("%") ? 0.01f : 1.0f));
            const auto tolerance = 0.5f * std::pow (10.0f, (float) -decimals) * unitScale * 1.001f + 1.0e-6f * std::abs (v);

            if (shown != "inf")
                EXPECT_NEAR (value (id.toRawUTF8(), shown), v, tolerance) << id << " " << v << " shown as " << shown;
            else
                EXPECT_EQ (value (id.toRawUTF8(), shown), 30.0f);
        }
    }

    for (const auto b : { 0.0f, 1.0f })
    {
        EXPECT_EQ (value ("density", text ("density", b, 8)), b);
        EXPECT_EQ (value ("bypass", text ("bypass", b, 8)), b);
    }
}

// Names, descriptions and choices are translated when the list is built; the words of the
// Density, Balance and Bool texts each time a text is made or read; units never.
TEST (ParameterTranslation, WordsAreTranslatedUnitsAreNot)
{
    const auto install = [] (const char* mappings) { juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (mappings, false)); };

    install ("language: Test\n"
             "\"Size\" = \"Groesse\"\n"
             "\"The size of the simulated room\" = \"Raumgroesse\"\n"
             "\"Spectrum\" = \"Spektrum\"\n"
             "\"High\" = \"Hoch\"\n"
             "\"up\" = \"oben\"\n"
             "\":\" = \" =\"\n"
             "\"%\" = \"Prozent\"\n"
             "\"On\" = \"Ein\"\n");

    HostProcessor processor;
    ppf::Bundle bundle (processor, createParameterDefinitions (false));

    auto& size = *bundle.getParameter (ParameterIDs::size);
    EXPECT_EQ (size.getName(), "Groesse");
    EXPECT_EQ (bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::size)->getDefinition().description, juce::StringArray ({ "Raumgroesse" }));
    EXPECT_EQ (bundle.getParameterAs<ppf::ParameterChoice> (ParameterIDs::analyzerMode)->getDefinition().choices[1], "Spektrum");

    const auto textOf = [&] (const juce::String& id, float value) {
        auto& p = *bundle.getParameter (id);
        return p.getTextForNormalisedValue (p.getNormalisableRange().convertTo0to1 (value), 8);
    };

    EXPECT_EQ (textOf (ParameterIDs::density, 1.0f), "Hoch");
    EXPECT_EQ (textOf (ParameterIDs::spatialBalanceUpDown, 0.5f), "oben = 50 Prozent");
    EXPECT_EQ (textOf (ParameterIDs::bypass, 1.0f), "Ein");
    EXPECT_EQ (textOf (ParameterIDs::size, 0.7f), "70 %");
    EXPECT_EQ (textOf (ParameterIDs::wetLevel, -3.0f), "-3.0 dB");
    EXPECT_EQ (textOf (ParameterIDs::highEQFreqInHz, 2000.0f), "2.00 kHz");
    EXPECT_EQ (textOf (ParameterIDs::decay, 30.0f), "inf");

    // Another translation later: the words follow, the names stay as built.
    install ("language: Other\n\"High\" = \"Alto\"\n");
    EXPECT_EQ (textOf (ParameterIDs::density, 1.0f), "Alto");
    EXPECT_EQ (textOf (ParameterIDs::spatialBalanceUpDown, 0.5f), "up: 50 %");
    EXPECT_EQ (size.getName(), "Groesse");

    juce::LocalisedStrings::setCurrentMappings (nullptr);
}
