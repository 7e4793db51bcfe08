/*
 * Keeps the table of named channel layouts and derives the rest from it. parseLayout() goes from
 * text to a channel set, getLayoutName() goes back from a set to text, and getLayoutCases()
 * expands the rows into input/output pairs with the answer expected per format. A row added to the
 * table therefore reaches all three.
 */
#include "tools/host/Layouts.h"

namespace quenta::host
{
namespace
{
using CS = juce::AudioChannelSet;
} // namespace

// Over VST3, JUCE 7.0.5 has no VST3 speaker for a lone wide left/right pair: the two layouts with
// Wl/Wr reach the plug-in as discrete channels. Over VST2, JUCE's wrapper decodes only the
// arrangement types of its VST2 speaker table; every other layout arrives as discrete channels.
const std::vector<NamedLayout>& getNamedLayouts()
{
    // The two flags are expectations, not filters: a row with false still becomes a case, one that
    // the format should refuse. "octagonal" is false for both formats, yet getLayoutCases()
    // expects the processor itself to accept it.
    static const std::vector<NamedLayout> layouts {
        // clang-format off
        //  name          set                                                              VST3   VST2
        { "mono",         CS::mono(),                                                      true,  true },
        { "stereo",       CS::stereo(),                                                    true,  true },
        { "lcr",          CS::createLCR(),                                                 true,  true },
        { "lrs",          CS::createLRS(),                                                 true,  true },
        { "lcrs",         CS::createLCRS(),                                                true,  true },
        { "5.0",          CS::create5point0(),                                             true,  true },
        { "5.1",          CS::create5point1(),                                             true,  true },
        { "6.0",          CS::create6point0(),                                             true,  true },
        { "6.1",          CS::create6point1(),                                             true,  true },
        { "7.0",          CS::create7point0(),                                             true,  true },
        { "7.0-sdds",     CS::create7point0SDDS(),                                         true,  true },
        { "7.1",          CS::create7point1(),                                             true,  true },
        { "7.1-sdds",     CS::create7point1SDDS(),                                         true,  true },
        { "7.0.2",        CS::create7point0point2(),                                       true,  false },
        { "7.1.2",        CS::create7point1point2(),                                       true,  false },
        { "7.0.4",        CS::create7point0point4(),                                       true,  false },
        { "7.1.4",        CS::create7point1point4(),                                       true,  false },
        { "quad",         CS::quadraphonic(),                                              true,  true },
        { "pentagonal",   CS::pentagonal(),                                                true,  false },
        { "hexagonal",    CS::hexagonal(),                                                 true,  false },
        { "octagonal",    CS::octagonal(),                                                 false, false },
        { "9.1-wide",     CS::fromAbbreviatedString ("L R C Lfe Ls Rs Lrs Rrs Wl Wr"),     false, false },
        { "4.0.4",        CS::fromAbbreviatedString ("L R Ls Rs Tfl Tfr Trl Trr"),         true,  false },
        { "5.1.4",        CS::fromAbbreviatedString ("L R C Lfe Ls Rs Tfl Tfr Trl Trr"),   true,  false },
        { "5.1.5",        CS::fromAbbreviatedString ("L R C Lfe Ls Rs Tm Tfl Tfr Trl Trr"), true, false },
        { "5.1.6",        CS::fromAbbreviatedString ("L R C Lfe Ls Rs Tm Tfl Tfr Tfc Trl Trr"), true, false },
        // clang-format on
    };
    return layouts;
}

std::optional<juce::AudioChannelSet> parseLayout (const juce::String& text)
{
    const auto trimmed = text.trim();

    // Table names are tried first and ignore case, so "Stereo" is found here. Text that matches no
    // name falls through to the abbreviations.
    for (const auto& layout : getNamedLayouts())
        if (trimmed.equalsIgnoreCase (layout.name))
            return layout.set;

    // Every word must be a channel abbreviation, each channel only once.
    const auto words = juce::StringArray::fromTokens (trimmed, " ", "");
    if (words.isEmpty())
        return std::nullopt;

    juce::AudioChannelSet set;
    for (const auto& word : words)
    {
        // Two spaces in a row produce an empty token: "L  R" splits into "L", "" and "R". Skipping
        // it keeps extra spacing from being refused as an unknown channel.
        if (word.isEmpty())
            continue;

        const auto type = CS::getChannelTypeFromAbbreviation (word);
        // A set cannot hold a channel twice, so without the second test "L R L" would quietly
        // become stereo instead of being rejected.
        if (type == CS::unknown || set.getChannelIndexForType (type) >= 0)
            return std::nullopt;
        // The set orders channels by type, not by the order of the words, so "R L" gives the same
        // layout as "L R".
        set.addChannel (type);
    }

    if (set.size() == 0)
        return std::nullopt;
    return set;
}

// Sets are compared by content, so one parsed from "L R" is still called "stereo". Outside the
// table, eight discrete channels become "discrete 8", and other sets are written as their
// abbreviations.
juce::String getLayoutName (const juce::AudioChannelSet& set)
{
    for (const auto& layout : getNamedLayouts())
        if (layout.set == set)
            return layout.name;
    return set.isDiscreteLayout() ? "discrete " + juce::String (set.size()) : set.getSpeakerArrangementAsString();
}

std::vector<LayoutCase> getLayoutCases()
{
    std::vector<LayoutCase> cases;

    // Each row serves as both input and output, as in "stereo in, stereo out". The last value is
    // the processor's expected answer, true for the whole table.
    for (const auto& layout : getNamedLayouts())
        cases.push_back ({ juce::String (layout.name) + " in, " + layout.name + " out", layout.set, layout.set,
                           layout.overVst3, layout.overVst2, true });

    // Unequal pairs are not in the table, so their flags are written out here. They agree with the
    // output's own row: 7.1.4 is not expected over VST2 in either place.
    cases.push_back ({ "stereo in, 5.1 out", CS::stereo(), CS::create5point1(), true, true, true });
    cases.push_back ({ "stereo in, 7.1.4 out", CS::stereo(), CS::create7point1point4(), true, false, true });

    // Thirteen channels, of which one is Lfe, leave twelve others. The largest rows of the table,
    // such as 7.1.4 and 5.1.6, have eleven.
    const auto twelveBesidesLfe = CS::fromAbbreviatedString ("L R C Lfe Lss Rss Lrs Rrs Tfl Tfr Trl Trr Tm");
    // Both layouts are accepted when input and output match; it is the combination that must be
    // refused. More outputs than inputs is not the reason by itself, since stereo into 5.1 is
    // expected to work.
    cases.push_back ({ "5.1 in, 7.1 out (refused)", CS::create5point1(), CS::create7point1(), false, false, false });
    cases.push_back ({ "12 channels besides LFE (refused)", twelveBesidesLfe, twelveBesidesLfe, false, false, false });
    // Eight channels is also the size of 7.1, but discrete channels carry no speaker positions, so
    // this case shows that a matching count is not enough.
    cases.push_back ({ "discrete 8 (refused)", CS::discreteChannels (8), CS::discreteChannels (8), false, false, false });
    // One channel, like mono, but JUCE's mono set is the centre speaker, so a lone left channel is
    // a different layout.
    cases.push_back ({ "L alone (refused)", CS::fromAbbreviatedString ("L"), CS::fromAbbreviatedString ("L"), false, false, false });

    return cases;
}
} // namespace quenta::host
