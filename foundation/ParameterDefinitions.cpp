/*
 * Builds the parameter list from a table of rows, each giving a parameter's ID, range, default,
 * texts and the functions that convert between value and text. makeFloat turns a row into a
 * finished definition; the density, analyzer and bypass parameters are not floats and are built
 * directly. The converters at the top work on the parameter's own units and leave most of the
 * formatting and parsing to foundation/ValueTextFormatting. The definitions keep these functions
 * after the list is built, so whatever a function captures must be held by value.
 */
#include "foundation/ParameterDefinitions.h"

#include "foundation/Constants.h"
#include "foundation/NumberText.h"
#include "foundation/ValueTextFormatting.h"

#include <cmath>

namespace
{
using FloatDef = ppf::ParameterFloatDef;
using RangeType = ppf::ParameterFloatDef::RangeType;

//==============================================================================
// Value texts. Units are not translated; words are, each time a text is made or read.

juce::String percentToText (float value, int)
{
    // Rounds instead of letting the int cast truncate, so 0.256 gives "26 %" and not "25 %".
    return juce::String ((int) std::round (value * 100.0f)) + " %";
}

// The threshold is the upper end of the decay parameter's range, so the longest setting reads as
// endless. Below it, 4 seconds gives "4.00 s". If the range's end changes, this function and
// textToDecayTime must change with it.
juce::String decayTimeToText (float seconds, int)
{
    return seconds >= 30.0f ? juce::String ("inf") : timeToText (seconds, 7, 2, true);
}

float textToDecayTime (juce::StringRef text)
{
    // The test for "inf" has to come before the number parser, which finds no digit in that word
    // and would return 0. Any text that begins with it, such as "Infinite", gives 30.
    const auto lower = juce::String (text).trim().toLowerCase();
    return lower.startsWith ("inf") ? 30.0f : parseTimeInSeconds (lower);
}

juce::String ratioToText (float value, int maximumLength)
{
    // One character of the budget is kept for the "x". The floor of five leaves room for two
    // decimals on a one-digit ratio: 1 becomes "1.00x".
    return formatNumber (value, juce::jmax (maximumLength, 5) - 1, 3) + "x";
}

juce::String frequencyValueToText (float hertz, int maximumLength)
{
    // Eight characters are enough for the whole range in use: 1000 gives "1.00 kHz" and 22000
    // gives "22.0 kHz". A smaller request from the caller is raised to that.
    return frequencyToText (hertz, juce::jmax (maximumLength, 8));
}

float textToFrequency (juce::StringRef text)
{
    // A prefix letter after the number scales it, so "2.5k" and "2.5 kHz" both give 2500.
    return parseValueWithMetricPrefix (juce::String (text));
}

juce::String threeDecimalsToText (float value, int maximumLength)
{
    // With five characters 0.25 shows as "0.250". A value of 10 needs one more digit before the
    // point and loses a decimal: "10.00".
    return formatNumber (value, juce::jmax (maximumLength, 5), 3);
}

juce::String decibelsToText (float decibels, int maximumLength)
{
    const juce::String sign (decibels > 0.0f ? "+" : "");
    // The sign and the three characters of " dB" come out of the budget first. At the floor of
    // eight, 12 leaves four characters and gives "+12.0 dB", and -12 leaves five and gives "-12.0
    // dB". Zero has no sign.
    return sign + formatNumber (decibels, juce::jmax (maximumLength, 8) - sign.length() - 3, 1) + " dB";
}

juce::String densityToText (bool high, int)
{
    return juce::translate (high ? "High" : "Normal");
}

// The test runs from the word to the typed text: the word must begin with what was typed.
// Untranslated, "n" and "Norm" give false, while "high" and also "normal tail" give true.
bool textToDensity (juce::StringRef text)
{
    // Any beginning of "Normal" (the empty text included) means false.
    return ! juce::translate ("Normal").toLowerCase().startsWith (juce::String (text).toLowerCase());
}

// The pair of words that stand for the two signs of a balance value, with the conversions both
// ways. It holds pointers to untranslated literals and looks the translation up at each use, so a
// copy is cheap and stays valid for as long as the program runs.
struct BalanceWords
{
    const char* positive;
    const char* negative;

    juce::String prefix (const char* word) const { return juce::translate (word) + juce::translate (":") + " "; }

    juce::String toText (float value) const
    {
        // The word carries the sign, so the number after it is written without one. Zero belongs
        // to neither side and gets no word.
        const auto head = value > 0.0f ? prefix (positive) : (value < 0.0f ? prefix (negative) : juce::String());
        // Rounds to hundredths of a percent: 0.12346 becomes 1235 and then 12.35.
        const auto percent = std::round (std::abs (value) * 10000.0f) / 100.0f;
        return head + juce::String ((double) percent) + " " + juce::translate ("%");
    }

    float toValue (juce::StringRef typed) const
    {
        const juce::String text (typed);
        const auto t = text.trim().toLowerCase();
        // Picks the number out of the whole text, so it may stand before or after the word.
        const auto number = (float) readDouble (text.retainCharacters ("1234567890+-,."));
        const auto first = t[0];

        // Only the first letter is compared, in the current language, so "r 50", "Right: 50 %" and
        // "right 50" all give 0.5 for the right/left pair. After a word the number counts as a
        // percentage even without the sign.
        if (first == prefix (positive).trim().toLowerCase()[0])
            return number / 100.0f;

        if (first == prefix (negative).trim().toLowerCase()[0])
            return -number / 100.0f;

        // Reached when no side was named; the number's own sign then decides the side. "-50 %"
        // gives -0.5, and so does "-0.5".
        const auto percentSign = juce::translate ("%");

        // A plain number is read on the parameter's own -1 .. 1 scale.
        return (percentSign.isEmpty() || text.contains (percentSign)) ? number / 100.0f : number;
    }
};

//==============================================================================
struct FloatRow
{
    // A reference, not a copy: rows are made from the ParameterIDs constants, which outlive them,
    // and are used up within the call that receives them.
    const juce::String& id;
    // Untranslated, like the description; makeFloat translates both when the definition is made.
    const char* name;
    float start, end, defaultValue;
    RangeType rangeType;
    // Receives the value and the maximum length the caller would like; the converters here may
    // raise that length or ignore it.
    FloatDef::ValueToTextFunction valueToText;
    FloatDef::TextToValueFunction textToValue; // empty: the framework's default
    const char* description;
};

// Each step returns a definition that has to be assigned back, or the setting is lost. Optional
// settings are applied only when the row asks for them, and finalize comes last, once everything
// is in place.
FloatDef makeFloat (const FloatRow& row, ppf::ParameterMode mode, bool locked)
{
    auto def = FloatDef (row.id, juce::translate (row.name))
                   .withRange (row.start, row.end)
                   .withDefaultValue (row.defaultValue);

    if (row.rangeType != RangeType::linear)
        def = def.withRangeType (row.rangeType);

    def = def.withValueToTextFunction (row.valueToText);

    // An empty function is not passed on, since it would replace the framework's own parser with
    // one that cannot be called.
    if (row.textToValue)
        def = def.withTextToValueFunction (row.textToValue);

    def = def.withDescription (juce::StringArray (juce::translate (row.description)));

    if (locked)
        def = def.withLockedByDefault();

    return def.withMode (mode).finalize();
}

// The lambda copies the words because the BalanceWords objects are locals of
// createParameterDefinitions and are gone by the time a text is asked for. The same holds for
// textToBalance.
FloatDef::ValueToTextFunction balanceToText (BalanceWords words)
{
    return [words] (float value, int) { return words.toText (value); };
}

FloatDef::TextToValueFunction textToBalance (BalanceWords words)
{
    return [words] (juce::StringRef text) { return words.toValue (text); };
}
} // namespace

juce::Array<ppf::ParameterDefNode> createParameterDefinitions (bool forRenderer)
{
    namespace id = ParameterIDs;
    constexpr auto linear = RangeType::linear;
    constexpr auto log10 = RangeType::log10;
    constexpr auto log2 = RangeType::log2;

    const char* const bellDescription = "Controls the bell EQ used to dampen the reflections in the room model. Resonance can be changed with the mouse wheel.";
    const char* const lowShelfDescription = "Controls the low shelf EQ used to shape the output of the entire reverb";
    const char* const highShelfDescription = "Controls the high shelf EQ used to shape the output of the entire reverb";
    const char* const balanceDescription = "Controls the spatial balance of the reverb";

    // The positive word comes first, so +1 is front, right and up. The parameter named "left /
    // right" therefore has right on its positive side.
    const BalanceWords frontRear { "front", "rear" }, rightLeft { "right", "left" }, upDown { "up", "down" };

    // Applies to the 24 definitions shared by both lists. The last two set their own mode, as they
    // exist only in the plug-in's list.
    const auto mode = forRenderer ? ppf::ParameterMode::nonAutomatable : ppf::ParameterMode::automatable;

    // Passes the common mode to every row, so a row states only what is particular to it. The mix
    // row alone asks to be locked.
    const auto f = [mode] (const FloatRow& row, bool locked = false) { return makeFloat (row, mode, locked); };

    // Made ahead of the list because it is a bool and does not fit a FloatRow; it is appended
    // between diffusion and the early/late mix. The default, true, reads as "High".
    const auto density = ppf::ParameterBoolDef (id::density, juce::translate ("Density"))
                             .withDefaultValue (true)
                             .withValueToTextFunction (densityToText)
                             .withTextToValueFunction (textToDensity)
                             .withDescription (juce::StringArray (juce::translate (
                                 "Configures the density of the reverb tail produced by the late reflections engine. Small room sizes "
                                 "typically sound better with a less dense tail, while very large rooms work better with dense tails.")))
                             .withMode (mode)
                             .finalize();

    juce::Array<ppf::ParameterDefNode> list;

    // The order of the arguments is the order of the list, so moving a row moves the parameter.
    // The numbers in a row are start, end and default. An empty {} before the description keeps
    // the framework's text parser.
    ppf::appendParameterDefs (
        list,
        f ({ id::size, "Size", 0.0f, 1.0f, 0.7f, linear, percentToText, {}, "The size of the simulated room" }),
        f ({ id::decay, "Decay", 0.1f, 30.0f, 4.0f, log10, decayTimeToText, textToDecayTime, "The decay time of the simulated room" }),
        f ({ id::lowFreqDecay, "LF Decay", 0.25f, 4.0f, 1.0f, log10, ratioToText, {}, "Controls the decay time of low frequencies compared to the overall decay time" }),
        f ({ id::lowFreqDecayCrossoverFreq, "LF X-Over", 50.0f, 500.0f, 100.0f, log10, frequencyValueToText, textToFrequency,
             "Controls the crossover frequency below which the LF Decay parameter is applied" }),
        f ({ id::diffusion, "Diffusion", 0.0f, 1.0f, 0.5f, linear, threeDecimalsToText, {}, "Applies additional diffusion to the first reflections" }),
        density,
        f ({ id::earlyLateMix, "Early / Late Reflections", 0.0f, 1.0f, 0.5f, linear, percentToText, {}, "Crossfades between the early and late reflections engine" }),
        f ({ id::movementAmt, "Movement", 0.0f, 1.0f, 0.25f, linear, threeDecimalsToText, {}, "Controls the amount of modulation applied to the delay lines in the late reverb engine" }),
        f ({ id::movementSpeedInHz, "Movement Speed", 0.1f, 5.0f, 1.0f, log2, frequencyValueToText, textToFrequency,
             "Controls the speed of the modulation applied to the delay lines in the late reverb engine" }),
        f ({ id::lowDampFreqInHz, "Low Damp Freq", 20.0f, 5000.0f, 30.0f, log10, frequencyValueToText, textToFrequency,
             "Controls the damping of low frequencies in the room model" }),
        f ({ id::highDampFreqInHz, "High Damp Freq", 100.0f, 22000.0f, 3000.0f, log10, frequencyValueToText, textToFrequency,
             "Controls the damping of high frequencies in the room model" }),
        f ({ id::bellDampFreqInHz, "Bell Damp Freq", 100.0f, 22000.0f, 1000.0f, log10, frequencyValueToText, textToFrequency, bellDescription }),
        f ({ id::bellDampGainInDecibels, "Bell Damp Gain", -6.0f, 0.0f, 0.0f, linear, decibelsToText, {}, bellDescription }),
        f ({ id::bellDampQ, "Bell Damp Q", 0.1f, 10.0f, 0.7f, log10, threeDecimalsToText, {}, bellDescription }),
        f ({ id::lowEQGainInDecibels, "Low EQ Gain", -12.0f, 12.0f, -4.0f, linear, decibelsToText, {}, lowShelfDescription }),
        f ({ id::lowEQFreqInHz, "Low EQ Freq", 20.0f, 5000.0f, 100.0f, log10, frequencyValueToText, textToFrequency, lowShelfDescription }),
        f ({ id::highEQGainInDecibels, "High EQ Gain", -12.0f, 12.0f, -4.0f, linear, decibelsToText, {}, highShelfDescription }),
        f ({ id::highEQFreqInHz, "High EQ Freq", 100.0f, 22000.0f, 1000.0f, log10, frequencyValueToText, textToFrequency, highShelfDescription }),
        f ({ id::lowCutFreqInHz, "Low Cut Freq", 10.0f, 400.0f, 20.0f, log10, frequencyValueToText, textToFrequency,
             "Controls the low cut that is applied to the input of the entire reverb" }),
        f ({ id::spatialBalanceFrontBack, "Spatial Balance: front / rear", -1.0f, 1.0f, 0.0f, linear, balanceToText (frontRear),
             textToBalance (frontRear), balanceDescription }),
        f ({ id::spatialBalanceLeftRight, "Spatial Balance: left / right", -1.0f, 1.0f, 0.0f, linear, balanceToText (rightLeft),
             textToBalance (rightLeft), balanceDescription }),
        f ({ id::spatialBalanceUpDown, "Spatial Balance: up / down", -1.0f, 1.0f, 0.0f, linear, balanceToText (upDown),
             textToBalance (upDown), balanceDescription }),
        f ({ id::wetLevel, "Wet Level", -24.0f, 24.0f, 0.0f, linear, decibelsToText, {}, "Adjusts the gain of the signal coming from the reverb algorithm" }),
        f ({ id::mix, "Mix", 0.0f, 1.0f, 1.0f, linear, percentToText, {}, "Mixes the dry and wet signals" }, true));

    // Everything appended below is left out of the renderer's list. A new parameter that the
    // renderer needs must go above this return.
    if (forRenderer)
        return list;

    // The choices are addressed by index, so their order matters: 0, the default, is the impulse
    // response.
    ppf::appendParameterDefs (list,
                              ppf::ParameterChoiceDef (id::analyzerMode, juce::translate ("Analyzer Mode"))
                                  .withDescription (juce::StringArray (juce::translate ("Changes the mode of the input display")))
                                  .withChoices ({ juce::translate ("Impulse Response"), juce::translate ("Spectrum"), juce::translate ("Waveform") })
                                  .withDefaultIndex (0)
                                  .withLockedByDefault()
                                  .withMode (ppf::ParameterMode::nonAutomatable)
                                  .finalize());

    // Stays automatable although it is locked by default; the two settings are independent.
    ppf::appendParameterDefs (list,
                              ppf::ParameterBoolDef (id::bypass, juce::translate ("Bypass"))
                                  .withDefaultValue (false)
                                  .withLockedByDefault()
                                  .withDescription (juce::StringArray (juce::translate ("Bypasses the processing")))
                                  .withMode (ppf::ParameterMode::automatable)
                                  .finalize());

    return list;
}
