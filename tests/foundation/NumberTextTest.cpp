/*
 * Compares the number readers with JUCE's own parsing over ordinary and malformed text, then
 * covers numbers too long for an int, where the results are fixed by hand instead. The attribute
 * readers come last, with the difference between a missing attribute and one that holds no number.
 */
#include "foundation/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Unlike ==, this tells -0.0 from 0.0.
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}
} // namespace

TEST (NumberText, ReadsWhatJuceReadsWhereJuceIsDefined)
{
    for (const char* text : { "0", "1.5", "-2e3", " 3.25 dB", "+7", "1e40", "1e-40", "-1E+308", "1e309", "nan", "-inf",
                              "abc", "", "1e", "1e+", "e5", ".5", "12345678901234567890123", "1e000000000000000000000005",
                              "2e999999999", "2e-999999999", "0.1e2x3e4", "1,5" })
    {
        const auto expected = juce::String (text).getDoubleValue();
        const auto read = readDouble (text);
        // NaNs may differ in their bits, so any two of them pass as equal.
        EXPECT_TRUE (sameBits (read, expected) || (std::isnan (read) && std::isnan (expected)))
            << '"' << text << "\" reads " << read << ", JUCE " << expected;
    }

    // The literal is split before the 4 because a hex escape takes in all hex digits that follow
    // it.
    for (const char* text : { "0", "7", "-3", " 42x", "+5", "x1", " \t-8", "--1", "\xc2\xa0"
                                                                                  "4",
                              "", "2147483647", "-2147483647", "00000000000000000000009" })
        EXPECT_EQ (readInt (text), juce::String (text).getIntValue()) << '"' << text << '"';
}

TEST (NumberText, NumbersTooLongForAnIntReadAsTheirLimit)
{
    // The exponent 4099999988 exceeds the int range. Wrapped to 32 bits it would become -194967308
    // and turn a huge number into zero, so infinity shows that it kept its sign and size.
    constexpr auto inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* text;
        double expected;
    } doubles[] = {
        { "1e4099999988", inf },
        { "-1e4099999988", -inf },
        { "1e-4099999988", 0.0 },
        { "2.5E+99999999999999999999 Hz", inf },
    };

    for (const auto& c : doubles)
        EXPECT_EQ (readDouble (c.text), c.expected) << c.text;

    constexpr auto maxInt = std::numeric_limits<int>::max();
    constexpr auto minInt = std::numeric_limits<int>::min();
    const struct
    {
        const char* text;
        int expected;
    } ints[] = {
        { "-2147483648", minInt },
        { "2147483648", maxInt },
        { "4294967297", maxInt },
        { "99999999999999999999", maxInt },
        { "-99999999999999", minInt },
    };

    for (const auto& c : ints)
        EXPECT_EQ (readInt (c.text), c.expected) << c.text;
}

TEST (NumberText, AttributesFallBackOnlyWhenAbsent)
{
    juce::XmlElement element ("e");
    element.setAttribute ("d", "1e4099999988");
    element.setAttribute ("i", "-12");
    element.setAttribute ("text", "abc");

    EXPECT_EQ (readDoubleAttribute (element, "d", 1.0), std::numeric_limits<double>::infinity());
    // The attribute exists, so its unreadable text gives 0 and not the fallback of 1.
    EXPECT_EQ (readDoubleAttribute (element, "text", 1.0), 0.0);
    // A NaN fallback has to come back as NaN, which EXPECT_EQ could not check, as NaN equals
    // nothing.
    EXPECT_TRUE (std::isnan (readDoubleAttribute (element, "none", std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ (readIntAttribute (element, "i", 5), -12);
    EXPECT_EQ (readIntAttribute (element, "text", 5), 0);
    EXPECT_EQ (readIntAttribute (element, "none", 5), 5);
}
