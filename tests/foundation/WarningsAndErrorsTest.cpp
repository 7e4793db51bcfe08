/*
 * Checks how WarningsAndErrors collects entries, filters them by kind, shares them between copies
 * and turns them into a report. Most tests add a few entries and compare the complete report text,
 * so the headings, the order and the CRLF line ends are all fixed here. The last two cover
 * showReport when there is nothing to show and when there is no display to show it on.
 */
#include "foundation/ppf/FrameworkMessages.h"
#include "foundation/ppf/WarningsAndErrors.h"

#include <gtest/gtest.h>

using ppf::WarningsAndErrors;

namespace
{
// Separates the blocks of a report; within an entry a single CRLF parts the parameter line from
// the message.
const juce::String crlf2 = "\r\n\r\n";
const juce::String intro = "The following message(s) popped up while loading:";

// Uses the ID as the name too, which is enough because the reports tested here do not list missing
// values one by one.
WarningsAndErrors::Entry missing (const juce::String& id)
{
    return { WarningsAndErrors::valueMissing, id, id, "No data for this parameter. It was reset to its default value of '0'." };
}
} // namespace

TEST (WarningsAndErrors, EntriesKindsAndFilters)
{
    WarningsAndErrors w;
    EXPECT_FALSE (w.hasEntries());
    EXPECT_FALSE (w.hasErrors());
    // The introduction alone is no report: without entries the text stays empty.
    EXPECT_EQ (w.getReportText (intro), juce::String());

    // Four entries: three warnings, two of them for missing values, and one error. The filtered
    // collections below keep the order of adding, so "size" is entry 1 among the missing values
    // although it is entry 3 here.
    w.add ({ WarningsAndErrors::valueAdjusted, "Mix", "mix", "clipped" });
    w.add (missing ("decay"));
    w.add ({ WarningsAndErrors::incompatibleFormat, {}, {}, "bad" });
    w.add (missing ("size"));

    EXPECT_TRUE (w.hasEntries());
    EXPECT_TRUE (w.hasErrors());
    EXPECT_EQ (w.getErrors().getNumEntries(), 1);
    EXPECT_EQ (w.getErrors().getEntry (0).message, "bad");
    EXPECT_EQ (w.getWarnings().getNumEntries(), 3);
    EXPECT_EQ (w.getWarnings().getEntry (0).parameterID, "mix");
    EXPECT_EQ (w.getValueMissingEntries().getNumEntries(), 2);
    EXPECT_EQ (w.getValueMissingEntries().getEntry (1).parameterID, "size");
    EXPECT_FALSE (w.getWarnings().hasErrors());

    // Just outside the valid range of 0 to 3 on either side. Such an index yields a placeholder
    // entry.
    for (const int index : { -1, 4 })
    {
        const auto e = w.getEntry (index);
        EXPECT_EQ (e.kind, WarningsAndErrors::none);
        EXPECT_EQ (e.parameterName, "Invalid");
        EXPECT_EQ (e.parameterID, "__Invalid__");
        EXPECT_EQ (e.message, "Invalid");
    }
}

TEST (WarningsAndErrors, CopiesShareUntilOneChanges)
{
    WarningsAndErrors first;
    first.add (missing ("a"));

    auto second = first;
    second.add (missing ("b"));

    EXPECT_EQ (first.getNumEntries(), 1);
    EXPECT_EQ (second.getNumEntries(), 2);
    EXPECT_EQ (first.getEntry (0).parameterID, "a");

    // Changes the original after the copy was taken: both now hold two entries, and the copy's
    // second must still be "b" and not "c".
    first.add (missing ("c"));
    EXPECT_EQ (second.getEntry (1).parameterID, "b");
}

TEST (WarningsAndErrors, ReportOfValueMissingEntriesOnlyIsTheResaveRequest)
{
    WarningsAndErrors w;
    w.add (missing ("a"));
    w.add (missing ("b"));

    // With nothing but missing values the request replaces the whole report, so the introduction
    // does not appear either.
    EXPECT_EQ (w.getReportText (intro), ppf::FrameworkMessages::resaveRequest);
    EXPECT_EQ (w.getReportIconType(), juce::MessageBoxIconType::InfoIcon);
}

TEST (WarningsAndErrors, ReportOfAnIncompatibleFormatError)
{
    WarningsAndErrors w;
    // An entry without a parameter name is reported as its bare message, with no "Parameter:"
    // line.
    w.add ({ WarningsAndErrors::incompatibleFormat, {}, {}, "Data has an incompatible format." });

    EXPECT_EQ (w.getReportText (intro),
               intro + crlf2 + "----- List of errors -----" + crlf2 + "Data has an incompatible format.");
    EXPECT_EQ (w.getReportIconType(), juce::MessageBoxIconType::WarningIcon);
}

TEST (WarningsAndErrors, ReportOfAClippedValueAndTwoMissingOnes)
{
    WarningsAndErrors w;
    w.add (missing ("a"));
    w.add ({ WarningsAndErrors::valueAdjusted, "Mix", "mix", "clipped ('2' -> '1')." });
    w.add (missing ("b"));

    // The two missing values shrink to the one request at the top; only the clipped value is
    // listed, and the icon stays at info because there is no error.
    EXPECT_EQ (w.getReportText (intro),
               ppf::FrameworkMessages::resaveRequest + crlf2 + intro + crlf2 + "----- List of warnings -----" + crlf2
                   + "Parameter: Mix\r\nclipped ('2' -> '1').");
    EXPECT_EQ (w.getReportIconType(), juce::MessageBoxIconType::InfoIcon);
}

TEST (WarningsAndErrors, ReportListsErrorsBeforeWarnings)
{
    WarningsAndErrors w;
    w.add ({ WarningsAndErrors::valueAdjusted, "Mix", "mix", "warn" });
    // A kind given as a plain number and expected under the errors. The warning was added first
    // but is listed last, while the two errors keep their order.
    w.add ({ 8, "Size", "size", "other error" });
    w.add ({ WarningsAndErrors::incompatibleFormat, {}, {}, "bad" });

    EXPECT_EQ (w.getReportText ("intro"),
               "intro" + crlf2 + "----- List of errors -----" + crlf2 + "Parameter: Size\r\nother error" + crlf2 + "bad"
                   + crlf2 + "----- List of warnings -----" + crlf2 + "Parameter: Mix\r\nwarn");
}

TEST (WarningsAndErrors, EmptyCollectionShowsNothing)
{
    // Must return without creating a window.
    WarningsAndErrors().showReport ("title", intro, nullptr);
    EXPECT_TRUE (juce::TopLevelWindow::getNumTopLevelWindows() == 0);
}

TEST (WarningsAndErrors, WithoutADisplayNothingIsShownAndNothingBreaks)
{
    // JUCE returns null here when it knows no display. The skip leaves the test, so nothing below
    // runs on a machine with a screen.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        GTEST_SKIP() << "runs where there is no display";

    WarningsAndErrors w;
    w.add (missing ("size"));
    w.showReport ("title", intro, nullptr);

    EXPECT_FALSE (ppf::showMessageBoxIfPossible (juce::MessageBoxIconType::WarningIcon, "title", "text", nullptr));
    // Gives a window that was opened asynchronously time to appear before the count.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}
