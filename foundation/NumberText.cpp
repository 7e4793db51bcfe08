/*
 * Turns text into doubles and ints without overflowing on oversized input. For doubles, overlong
 * exponents are rewritten before JUCE parses the text; ints are parsed here digit by digit and
 * held at the limit. The attribute readers add only the choice between the fallback and these two
 * functions.
 */
#include "foundation/NumberText.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace
{
// Nine digits fit a 32-bit int whatever they are (999999999 is below 2147483647); ten may not.
constexpr int maxExponentDigits = 9;

bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

// Works on the UTF-8 bytes: every byte of a multi-byte sequence is above 0x7f, so it never
// reads as a digit, a sign or an 'e'.
juce::String withBoundedExponents (const juce::String& text)
{
    const char* const begin = text.toRawUTF8();
    const auto size = std::strlen (begin);
    std::string bounded;
    size_t copiedUpTo = 0;

    for (size_t i = 0; i < size; ++i)
    {
        if (begin[i] != 'e' && begin[i] != 'E')
            continue;

        auto digits = i + 1;
        if (digits < size && (begin[digits] == '+' || begin[digits] == '-'))
            ++digits;

        // Leading zeros do not count towards the length, so "1e0000000000005" stays as it is and
        // still means 1e5.
        auto significant = digits;
        while (significant < size && begin[significant] == '0')
            ++significant;

        auto end = significant;
        while (end < size && isDigit (begin[end]))
            ++end;

        if (end - significant > (size_t) maxExponentDigits)
        {
            // Copies everything up to and including the exponent's sign, then nine nines in place
            // of the digits: "1e-12345678901" becomes "1e-999999999".
            bounded.append (begin + copiedUpTo, digits - copiedUpTo);
            bounded.append ((size_t) maxExponentDigits, '9');
            copiedUpTo = end;
        }

        // The loop's increment then resumes at end. As end is at least i + 1, the scan never moves
        // backwards, even for an 'e' with no digits after it.
        i = end - 1;
    }

    // A replacement always leaves copiedUpTo above zero, so zero means nothing was changed.
    if (copiedUpTo == 0)
        return text;

    bounded.append (begin + copiedUpTo, size - copiedUpTo);
    return juce::String::fromUTF8 (bounded.data(), (int) bounded.size());
}
} // namespace

double readDouble (const juce::String& text)
{
    return withBoundedExponents (text).getDoubleValue();
}

int readInt (const juce::String& text)
{
    // JUCE reads ints with atoi: C white space, one sign, digits.
    const char* p = text.toRawUTF8();

    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;

    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    // Widened to 64 bits before the negation, because the magnitude of int's minimum, 2147483648,
    // does not fit an int.
    const auto limit = negative ? -(std::int64_t) std::numeric_limits<int>::min() : (std::int64_t) std::numeric_limits<int>::max();
    std::int64_t magnitude = 0;

    // Limiting after each digit keeps the product within 64 bits however long the text is.
    // "2147483648" stops at 2147483647, while "-2147483648" keeps its full magnitude.
    for (; isDigit (*p); ++p)
        magnitude = juce::jmin (limit, magnitude * 10 + (*p - '0'));

    return (int) (negative ? -magnitude : magnitude);
}

double readDoubleAttribute (const juce::XmlElement& element, juce::StringRef name, double fallback)
{
    return element.hasAttribute (name) ? readDouble (element.getStringAttribute (name)) : fallback;
}

int readIntAttribute (const juce::XmlElement& element, juce::StringRef name, int fallback)
{
    return element.hasAttribute (name) ? readInt (element.getStringAttribute (name)) : fallback;
}
