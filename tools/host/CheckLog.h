#pragma once

#include <juce_core/juce_core.h>

namespace quenta::host
{
// Named pass/fail checks printed as they happen, with one summary line at the end.
class CheckLog
{
public:
    explicit CheckLog (bool verbose = true) : printPasses (verbose) {}

    // Records one check; returns `ok` so callers can stop early.
    bool check (const juce::String& name, bool ok, const juce::String& detail = {});

    // Compares two texts; the detail shows both.
    bool expectEqual (const juce::String& name, const juce::String& actual, const juce::String& expected);
    bool expectEqual (const juce::String& name, juce::int64 actual, juce::int64 expected);

    // A line of information that is neither a pass nor a failure.
    void note (const juce::String& text);

    int getNumPassed() const noexcept { return passed; }
    int getNumFailed() const noexcept { return failed; }

    // "N passed, N failed"
    juce::String getSummary() const;
    void printSummary() const;

private:
    bool printPasses;
    int passed = 0, failed = 0;
};
} // namespace quenta::host
