/*
 * Fits numbers into a given number of characters and reads typed values back. The writers share
 * one scheme: count the characters that must appear (digits before the point, the point, a sign or
 * prefix), spend what is left of the budget on decimals, and check the finished length. Functions
 * that add a unit first take its length off the budget they pass on. The parsers share
 * splitNumberAndUnit and differ in how they read the letters after the number.
 */
#include "foundation/ValueTextFormatting.h"

#include "foundation/NumberText.h"

#include <cmath>

namespace
{
// Below one decimal the value is rounded first (halves away from zero); juce::String then writes
// fixed notation for decimals > 0 and its general form otherwise.
juce::String writeNumber (float value, int decimals)
{
    // Also takes in negative counts, which arise when the budget is smaller than the characters
    // that must appear.
    if (decimals < 1)
        value = std::round (value);

    return juce::String ((double) value, decimals);
}

struct NumberAndUnit
{
    float number;
    // What follows the number, with any space in between: "20 kHz" leaves " kHz".
    juce::String unit;
};

NumberAndUnit splitNumberAndUnit (const juce::String& text)
{
    const auto trimmed = text.trim();
    // The number ends at the last digit, point or comma. If there is none the search gives -1, the
    // length becomes 0 and the empty number text reads as 0.
    const auto numberLength = trimmed.lastIndexOfAnyOf ("0123456789.,") + 1;
    // A comma is taken as a decimal point, so "1,5 k" reads as 1.5 with the unit " k".
    auto number = (float) readDouble (trimmed.substring (0, numberLength).replace (",", "."));

    // "nan" reads as NaN: treat it like any other text that is not a number.
    if (std::isnan (number))
        number = 0.0f;

    return { number, trimmed.substring (numberLength) };
}
} // namespace

juce::String formatNumber (float value, int maxLength, int maxDecimals)
{
    const auto a = std::abs (value);
    // k counts the digits before the point and the point itself. The limits lie just under 10 and
    // 100 so that a value about to round up, such as 9.999995, is already given room for the extra
    // digit.
    auto k = a < 9.99999f ? 2 : (a < 99.99999f ? 3 : 4);

    if (value < 0.0f)
        ++k;

    const auto text = writeNumber (value, juce::jmin (maxLength - k, maxDecimals));

    if (text.length() <= maxLength)
        return text;

    const auto cut = text.substring (0, maxLength);

    // A cut that reaches the point would leave a bare or misleading integer: 12345.6 with one
    // decimal in five characters would show "12345", so "..." is returned.
    if (cut.endsWithChar ('.') || (text.containsChar ('.') && ! cut.containsChar ('.')))
        return "...";

    return cut;
}

juce::String gainToText (float decibels)
{
    const bool positive = decibels > 0.0f;
    const juce::String prefix = positive ? "+" : "";
    // The plus sign is added outside formatNumber and takes one character of the five; a minus
    // sign is counted inside it.
    return prefix + formatNumber (decibels, positive ? 4 : 5, 1) + " dB";
}

juce::String formatValueWithMetricPrefix (float value, int maxLength, int maxDecimals, bool spaceBeforePrefix, bool allowMilli)
{
    const int s = spaceBeforePrefix ? 1 : 0;
    const juce::String separator = spaceBeforePrefix ? " " : "";

    float number = value;
    // Counts the digits before the point, the point, and the prefix letter if there is one; the
    // space is counted in s. For 1500 in six characters k is 3, which leaves 6 - 1 - 3 = 2
    // decimals and gives "1.50 k".
    int k = 0;
    juce::String suffix = separator;

    // clang-format off
    if (allowMilli && value < 1.0f)        { number = value * 1000.0f;    k = 5; suffix = separator + "m"; }
    else if (value < 10.0f)                { k = 2; }
    else if (value < 100.0f)               { k = 3; }
    else if (value < 1000.0f)              { k = 4; }
    else if (value < 1.0e4f)               { number = value / 1000.0f;    k = 3; suffix = separator + "k"; }
    else if (value < 1.0e5f)               { number = value / 1000.0f;    k = 4; suffix = separator + "k"; }
    else if (value < 1.0e6f)               { number = value / 1000.0f;    k = 5; suffix = separator + "k"; }
    else if (value < 1.0e7f)               { number = value / 1.0e6f;     k = 3; suffix = separator + "M"; }
    else                                   { return "..."; }
    // clang-format on

    const auto text = writeNumber (number, juce::jmin (maxLength - s - k, maxDecimals)) + suffix;
    return text.length() > maxLength ? text.substring (0, maxLength) : text;
}

juce::String frequencyToText (float hertz, int maxLength)
{
    // Two characters are kept for "Hz". The separator is written even without a prefix, which puts
    // the space in "440.0 Hz".
    return formatValueWithMetricPrefix (hertz, maxLength - 2, 2, true, false) + "Hz";
}

juce::String formatSecondsWithMilliPrefix (float seconds, int maxLength, int maxDecimals, bool spaceBeforeUnit)
{
    // Half a step of the last decimal, 0.005 for two decimals. Adding it in the comparisons picks
    // the branch by the rounded value: 999.996 ms moves on to seconds and shows as 1.00 instead of
    // 1000.00 ms.
    const auto half = (float) (0.5 * std::pow (10.0, (double) -maxDecimals));
    const auto ms = seconds * 1000.0f;
    const int s = spaceBeforeUnit ? 1 : 0;
    const juce::String separator = spaceBeforeUnit ? " " : "";

    juce::String text;

    if (ms + half < 1000.0f)
    {
        // One more than in the seconds branch for the same number of digits, because the "m" is
        // part of this text.
        const int k = ms + half < 10.0f ? 3 : (ms + half < 100.0f ? 4 : 5);
        text = writeNumber (ms, juce::jmin (maxLength - s - k, maxDecimals)) + separator + "m";
    }
    else if (seconds + half < 1000.0f)
    {
        const int k = seconds + half < 10.0f ? 2 : (seconds + half < 100.0f ? 3 : 4);
        text = writeNumber (seconds, juce::jmin (maxLength - s - k, maxDecimals)) + separator;
    }
    else
    {
        return "...";
    }

    return text.length() > maxLength ? juce::String ("...") : text;
}

juce::String timeToText (float seconds, int maxLength, int maxDecimals, bool spaceBeforeUnit)
{
    // The "s" takes one character of the budget and completes the "m" to "ms" when the time is in
    // milliseconds.
    return formatSecondsWithMilliPrefix (seconds, maxLength - 1, maxDecimals, spaceBeforeUnit) + "s";
}

float parseValueWithMetricPrefix (const juce::String& text)
{
    const auto [number, unit] = splitNumberAndUnit (text);

    // Case matters here: "2m" is 0.002 but "2M" is 2000000. For kilo both cases are accepted.
    if (unit.containsChar ('m'))
        return number / 1000.0f;

    if (unit.containsChar ('k') || unit.containsChar ('K'))
        return number * 1000.0f;

    if (unit.containsChar ('M'))
        return number * 1000000.0f;

    return number;
}

float parseTimeInSeconds (const juce::String& text)
{
    const auto [number, unit] = splitNumberAndUnit (text);

    // Unlike in parseValueWithMetricPrefix a capital M is not mega, so "500 MS" and "500 ms" both
    // give 0.5.
    if (unit.containsChar ('m') || unit.containsChar ('M'))
        return number / 1000.0f;

    return number;
}
