/*
 * Counts named checks and writes one line of text to standard output for each outcome it reports.
 * Both comparison overloads turn their values into a detail text and pass through check(), so the
 * pass and fail counters change in one place.
 */
#include "tools/host/CheckLog.h"

#include <cstdio>

namespace quenta::host
{
namespace
{
void printLine (const juce::String& line)
{
    std::fputs ((line + "\n").toRawUTF8(), stdout);
    // Output to a pipe or file is buffered, so without a flush per line the results so far would
    // be lost if a later check crashed the process.
    std::fflush (stdout);
}
} // namespace

bool CheckLog::check (const juce::String& name, bool ok, const juce::String& detail)
{
    if (ok)
        ++passed;
    else
        ++failed;

    // The counters have already moved here, so a log that hides passes still reports the right
    // totals.
    if (! ok || printPasses)
        printLine ((ok ? "PASS " : "FAIL ") + name + (detail.isNotEmpty() ? " (" + detail + ")" : juce::String()));

    return ok;
}

bool CheckLog::expectEqual (const juce::String& name, const juce::String& actual, const juce::String& expected)
{
    const bool ok = actual == expected;
    return check (name, ok, ok ? "\"" + actual + "\"" : "got \"" + actual + "\", expected \"" + expected + "\"");
}

bool CheckLog::expectEqual (const juce::String& name, juce::int64 actual, juce::int64 expected)
{
    const bool ok = actual == expected;
    return check (name, ok, ok ? juce::String (actual) : "got " + juce::String (actual) + ", expected " + juce::String (expected));
}

void CheckLog::note (const juce::String& text)
{
    printLine ("NOTE " + text);
}

juce::String CheckLog::getSummary() const
{
    return juce::String (passed) + " passed, " + juce::String (failed) + " failed";
}

void CheckLog::printSummary() const
{
    printLine (getSummary());
}
} // namespace quenta::host
