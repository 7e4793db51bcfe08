/*
 * Pins the table of supported channel layouts to a hand-written list of speakers, then exercises
 * the two searches over it: membership by equality, and matching once the LFE channels are gone.
 * The abbreviated lists are parsed into JUCE channel sets, so table and expectation meet as sets
 * of speakers. The order of the table counts as much as its content, because the LFE-free search
 * reports the first entry that fits and moving an entry changes the index it returns.
 */
#include "foundation/ChannelLayouts.h"

#include <gtest/gtest.h>

namespace
{
using CS = juce::AudioChannelSet;

// The table, entry by entry, as abbreviated channel lists.
const char* const expectedEntries[] = {
    "C",
    "L R",
    "L R C",
    "L R Cs",
    "L R C Cs",
    "L R C Ls Rs",
    "L R C Lfe Ls Rs",
    "L R C Ls Rs Cs",
    "L R C Lfe Ls Rs Cs",
    "L R C Lss Rss Lrs Rrs",
    "L R C Ls Rs Lc Rc",
    "L R C Lfe Lss Rss Lrs Rrs",
    "L R C Lfe Ls Rs Lc Rc",
    "L R C Lss Rss Lrs Rrs Tsl Tsr",
    "L R C Lfe Lss Rss Lrs Rrs Tsl Tsr",
    "L R C Lss Rss Lrs Rrs Tfl Tfr Trl Trr",
    "L R C Lfe Lss Rss Lrs Rrs Tfl Tfr Trl Trr",
    "L R Ls Rs",
    "L R C Lrs Rrs",
    "L R C Cs Lrs Rrs",
    "L R C Ls Rs Cs Wl Wr",
    "L R C Lfe Ls Rs Lrs Rrs Wl Wr",
    "L R Ls Rs Tfl Tfr Trl Trr",
    "L R C Lfe Ls Rs Tfl Tfr Trl Trr",
    "L R C Lfe Ls Rs Tm Tfl Tfr Trl Trr",
    "L R C Lfe Ls Rs Tm Tfl Tfr Tfc Trl Trr",
};

// The result is a set, so the order of the names in text leaves no trace in it.
CS fromList (const char* text) { return CS::fromAbbreviatedString (text); }
} // namespace

TEST (ChannelLayouts, TableHoldsEveryEntryInOrder)
{
    // Stops the test on a size mismatch, since the loop indexes both arrays with the same i.
    ASSERT_EQ (supportedChannelLayouts.size(), std::size (expectedEntries));
    for (size_t i = 0; i < std::size (expectedEntries); ++i)
    {
        const auto expected = fromList (expectedEntries[i]);
        // JUCE skips abbreviations it does not know and a repeated speaker adds nothing, so a typo
        // in the list would shrink the set. Comparing with the number of names catches that: "L R
        // C Lfe Ls Rs" must give 6 channels.
        ASSERT_EQ (expected.size(), juce::StringArray::fromTokens (expectedEntries[i], " ", "").size());
        EXPECT_EQ (supportedChannelLayouts[i], expected) << "entry " << (i + 1) << ": " << expectedEntries[i]
                                                         << " got " << supportedChannelLayouts[i].getSpeakerArrangementAsString();
    }
}

TEST (ChannelLayouts, TableInvariants)
{
    for (size_t i = 0; i < supportedChannelLayouts.size(); ++i)
    {
        const auto& set = supportedChannelLayouts[i];
        SCOPED_TRACE (set.getSpeakerArrangementAsString());
        // Entry 0 is mono, a lone centre, and has neither left nor right.
        if (i > 0)
        {
            EXPECT_GE (set.getChannelIndexForType (CS::left), 0);
            EXPECT_GE (set.getChannelIndexForType (CS::right), 0);
        }
        // The widest entries reach this bound exactly: 7.1.4 has 12 channels, 11 without its LFE.
        EXPECT_LE (withoutLfeChannels (set).size(), 11);
        EXPECT_LT (set.getChannelIndexForType (CS::LFE2), 0);
        EXPECT_LT (set.getChannelIndexForType (CS::topRearCentre), 0);
        EXPECT_FALSE (set.isDiscreteLayout());
        // Looking only at earlier entries compares each pair once and never an entry with itself.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE (set, supportedChannelLayouts[j]) << "duplicates entry " << (j + 1);
    }
}

TEST (ChannelLayouts, MembershipByEquality)
{
    struct Case
    {
        CS set;
        bool supported;
        const char* what;
    };
    // The unsupported cases include sets that agree with an entry in channel count alone:
    // first-order ambisonic has 4 channels like "L R Ls Rs", and discrete 2 has as many as stereo.
    // 5.1 with LFE2 shows that containing a supported set is not enough.
    const Case cases[] = {
        { CS::mono(), true, "mono" },
        { CS::fromAbbreviatedString ("L"), false, "L alone" },
        { CS::fromAbbreviatedString ("R L"), true, "stereo listed R first" },
        { CS::create5point1(), true, "5.1" },
        { CS::create5point0(), true, "5.0" },
        { [] { auto s = CS::create5point1(); s.addChannel (CS::LFE2); return s; }(), false, "5.1 with LFE2" },
        { CS::create7point1point4(), true, "7.1.4 factory" },
        { CS::fromAbbreviatedString ("L R C Lfe Lss Rss Lrs Rrs Tfl Tfr Trl Trr"), true, "7.1.4 from text" },
        { CS::ambisonic (1), false, "first-order ambisonic" },
        { CS::ambisonic (3), false, "third-order ambisonic" },
        { CS::discreteChannels (2), false, "discrete 2" },
        { CS::discreteChannels (8), false, "discrete 8" },
        { CS::create7point1point6(), false, "7.1.6" },
        { CS::create9point1point6(), false, "9.1.6" },
        { CS::disabled(), false, "disabled" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isSupportedChannelLayout (c.set), c.supported) << c.what;

    EXPECT_EQ (CS::create7point1point4(), CS::fromAbbreviatedString ("L R C Lfe Lss Rss Lrs Rrs Tfl Tfr Trl Trr"));
}

TEST (ChannelLayouts, MatchingAfterRemovingLfe)
{
    struct Case
    {
        const char* speakers;
        int expectedEntry; // 1-based, 0 for none
    };
    const Case cases[] = {
        { "C", 1 },
        { "L R", 2 },
        // clang-format off
        { "L R C Ls Rs", 6 },                          // 5.0 and 5.1 without LFE: 5.0 first
        { "L R C Ls Rs Cs", 8 },                       // 6.0 before 6.1
        { "L R C Lss Rss Lrs Rrs", 10 },               // 7.0 before 7.1
        // clang-format on
        { "L R C Ls Rs Lc Rc", 11 },
        { "L R C Lss Rss Lrs Rrs Tsl Tsr", 14 },
        { "L R C Lss Rss Lrs Rrs Tfl Tfr Trl Trr", 16 }, // 7.1.4 without LFE matches 7.0.4
        { "L R C Ls Rs Lrs Rrs Wl Wr", 22 },             // only entry 22 itself
        { "L R C Ls Rs Tfl Tfr Trl Trr", 24 },
        { "L R C Ls Rs Tm Tfl Tfr Trl Trr", 25 },
        { "L R C Ls Rs Tm Tfl Tfr Tfc Trl Trr", 26 },
        { "L", 0 },
    };
    // The + 1 turns an index into an entry number and the -1 of a failed search into 0. "L R C Ls
    // Rs" equals both entry 6 and entry 7 without its Lfe, and has to give index 5, hence 6.
    for (const auto& c : cases)
        EXPECT_EQ (findSupportedLayoutWithoutLfe (CS::fromAbbreviatedString (c.speakers)) + 1, c.expectedEntry) << c.speakers;

    // Every entry without its LFE matches some entry, the first one whose LFE-free set is equal.
    for (size_t i = 0; i < supportedChannelLayouts.size(); ++i)
    {
        const auto speakers = withoutLfeChannels (supportedChannelLayouts[i]);
        const int hit = findSupportedLayoutWithoutLfe (speakers);
        ASSERT_GE (hit, 0);
        // Entry i matches itself, so a first match can't lie behind it. For 5.1 at index 6 the hit
        // is 5.0 at index 5.
        EXPECT_LE (hit, (int) i);
        EXPECT_EQ (withoutLfeChannels (supportedChannelLayouts[(size_t) hit]), speakers);
    }
}
