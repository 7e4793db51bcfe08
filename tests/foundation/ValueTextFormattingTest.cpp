/*
 * Checks the text formatters and the parsers for typed values against two tables of examples. Each
 * table feeds a parameterised test whose body makes one call and one comparison, so new behaviour
 * is covered by adding a row. The formatting rows carry the call as a function, while the parsing
 * rows carry the text and a flag that picks the parser.
 */
#include "foundation/ValueTextFormatting.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace
{
struct TextCase
{
    // Written out by hand and shown on failure, so it has to be kept in step with the lambda
    // beside it.
    const char* call;
    // Defers the call until the test body runs, so a wrong result is reported under its own case
    // and not during static initialisation.
    std::function<juce::String()> format;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo (const TextCase& c, std::ostream* os) { *os << c.call; }

class ValueTextFormatting : public ::testing::TestWithParam<TextCase>
{};

TEST_P (ValueTextFormatting, WritesTheExpectedText)
{
    EXPECT_EQ (GetParam().format(), juce::String (GetParam().expected)) << GetParam().call;
}

// The length limit counts the sign, the point and the unit. For 1500 Hz in 8 characters, " kHz"
// takes 4 and leaves 4 for "1.50"; for 0.9999 s in 7, " ms" leaves 4, too few for "999.9", so it
// rounds to "1000". The prefix is chosen before rounding: 999.96 gives "1000.0" and not "1.0k".
// The last flag of formatValueWithMetricPrefix admits the milli prefix, so 0.25 reads "250m" with
// it and "0" without. The sign outlives rounding, as in "-0.0 dB".
const TextCase textCases[] = {
    { "formatNumber (0.5, 5, 3)", [] { return formatNumber (0.5f, 5, 3); }, "0.500" },
    { "formatNumber (12.345, 5, 3)", [] { return formatNumber (12.345f, 5, 3); }, "12.35" },
    { "formatNumber (123.4, 5, 3)", [] { return formatNumber (123.4f, 5, 3); }, "123.4" },
    { "formatNumber (-0.456, 5, 3)", [] { return formatNumber (-0.456f, 5, 3); }, "-0.46" },
    { "formatNumber (-100, 5, 1)", [] { return formatNumber (-100.0f, 5, 1); }, "-100" },
    { "formatNumber (12345, 4, 1)", [] { return formatNumber (12345.0f, 4, 1); }, "1234" },
    { "formatNumber (1000.5, 5, 1)", [] { return formatNumber (1000.5f, 5, 1); }, "..." },
    { "formatNumber (2.5, 1, 3) rounds halves away from zero", [] { return formatNumber (2.5f, 1, 3); }, "3" },
    { "formatNumber (-2.5, 2, 3) rounds halves away from zero", [] { return formatNumber (-2.5f, 2, 3); }, "-3" },
    { "gainToText (-100)", [] { return gainToText (-100.0f); }, "-100 dB" },
    { "gainToText (0)", [] { return gainToText (0.0f); }, "0.0 dB" },
    { "gainToText (6)", [] { return gainToText (6.0f); }, "+6.0 dB" },
    { "gainToText (-12.34)", [] { return gainToText (-12.34f); }, "-12.3 dB" },
    { "gainToText (-0.04)", [] { return gainToText (-0.04f); }, "-0.0 dB" },
    { "frequencyToText (440, 8)", [] { return frequencyToText (440.0f, 8); }, "440.0 Hz" },
    { "frequencyToText (20, 8)", [] { return frequencyToText (20.0f, 8); }, "20.00 Hz" },
    { "frequencyToText (1500, 8)", [] { return frequencyToText (1500.0f, 8); }, "1.50 kHz" },
    { "frequencyToText (20000, 8)", [] { return frequencyToText (20000.0f, 8); }, "20.0 kHz" },
    { "frequencyToText (100, 8)", [] { return frequencyToText (100.0f, 8); }, "100.0 Hz" },
    { "frequencyToText (22000, 8)", [] { return frequencyToText (22000.0f, 8); }, "22.0 kHz" },
    { "formatValueWithMetricPrefix (0.25, 4, 0, false, true)", [] { return formatValueWithMetricPrefix (0.25f, 4, 0, false, true); }, "250m" },
    { "formatValueWithMetricPrefix (0.25, 4, 0, false, false)", [] { return formatValueWithMetricPrefix (0.25f, 4, 0, false, false); }, "0" },
    { "formatValueWithMetricPrefix (2000, 4, 0, false, true)", [] { return formatValueWithMetricPrefix (2000.0f, 4, 0, false, true); }, "2k" },
    { "formatValueWithMetricPrefix (20000, 4, 0, false, true)", [] { return formatValueWithMetricPrefix (20000.0f, 4, 0, false, true); }, "20k" },
    { "formatValueWithMetricPrefix (2.5e6, 8, 2, false, false)", [] { return formatValueWithMetricPrefix (2.5e6f, 8, 2, false, false); }, "2.50M" },
    { "formatValueWithMetricPrefix (1e7, 8, 2, false, false)", [] { return formatValueWithMetricPrefix (1.0e7f, 8, 2, false, false); }, "..." },
    { "formatValueWithMetricPrefix (999.96, 6, 1, false, false)", [] { return formatValueWithMetricPrefix (999.96f, 6, 1, false, false); }, "1000.0" },
    { "timeToText (0.0123, 7, 2, true)", [] { return timeToText (0.0123f, 7, 2, true); }, "12.3 ms" },
    { "timeToText (1.5, 7, 2, true)", [] { return timeToText (1.5f, 7, 2, true); }, "1.50 s" },
    { "timeToText (25, 7, 2, true)", [] { return timeToText (25.0f, 7, 2, true); }, "25.00 s" },
    { "timeToText (0.9999, 7, 2, true)", [] { return timeToText (0.9999f, 7, 2, true); }, "1000 ms" },
    { "timeToText (0.1, 7, 2, true)", [] { return timeToText (0.1f, 7, 2, true); }, "100 ms" },
    { "timeToText (12.5, 7, 2, true)", [] { return timeToText (12.5f, 7, 2, true); }, "12.50 s" },
    { "timeToText (3, 4, 0, false)", [] { return timeToText (3.0f, 4, 0, false); }, "3s" },
    { "timeToText (1500, 7, 2, true) overflows", [] { return timeToText (1500.0f, 7, 2, true); }, "...s" },
};

// No name generator is given, so tests are numbered by their position in the table and a row
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P (Examples, ValueTextFormatting, ::testing::ValuesIn (textCases));

struct ParseCase
{
    const char* text;
    // True selects parseTimeInSeconds, false parseValueWithMetricPrefix.
    bool time;
    float expected;
};

void PrintTo (const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ValueTextParsing : public ::testing::TestWithParam<ParseCase>
{};

TEST_P (ValueTextParsing, ReadsTheExpectedValue)
{
    const auto& c = GetParam();
    const auto value = c.time ? parseTimeInSeconds (c.text) : parseValueWithMetricPrefix (c.text);
    // Allows a few float rounding steps, which scaling 12.3 ms to 0.0123 may cost. NaN equals
    // nothing, so a parser that returned it would fail here.
    EXPECT_FLOAT_EQ (value, c.expected) << (c.time ? "parseTimeInSeconds " : "parseValueWithMetricPrefix ") << c.text;
}

// A comma works as the decimal point: "1,5k" is 1.5 * 1000 = 1500. Case matters for metric
// prefixes, where "500 mHz" is 0.5 and "2M" is 2000000, but not for the time unit, where "250MS"
// is 0.25 s. Text without a number gives 0, so the result alone does not tell "abc" from a typed
// zero.
const ParseCase parseCases[] = {
    { "20 kHz", false, 20000.0f },
    { "1,5k", false, 1500.0f },
    { "500 mHz", false, 0.5f },
    { "2M", false, 2000000.0f },
    { "440Hz", false, 440.0f },
    { "abc", false, 0.0f },
    { " 3 s ", false, 3.0f },
    { "12.3 ms", true, 0.0123f },
    { "1,5 s", true, 1.5f },
    { "250MS", true, 0.25f },
    { "inf", true, 0.0f },
    { " 3 s ", true, 3.0f },
    // NaN never comes out of a parser: it reads like any other text that is not a number.
    { "nan5", false, 0.0f },
    { "nan5 k", false, 0.0f },
    { "-nan1 ms", true, 0.0f },
};

INSTANTIATE_TEST_SUITE_P (Examples, ValueTextParsing, ::testing::ValuesIn (parseCases));

} // namespace
