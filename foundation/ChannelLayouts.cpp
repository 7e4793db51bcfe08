/*
 * Builds a fixed table of speaker layouts once during static initialisation and answers lookups by
 * linear search. One lookup tests for an exact match, the other compares against each entry with
 * its LFE channels removed. The second returns a table index, so the order of the entries is part
 * of the result.
 */
#include "foundation/ChannelLayouts.h"

namespace
{
using CS = juce::AudioChannelSet;

std::vector<CS> buildSupportedChannelLayouts()
{
    // The list-built sets first, in table order, then the string-built ones.
    const CS listBuilt[] = {
        CS::mono(),
        CS::stereo(),
        CS::createLCR(),
        CS::createLRS(),
        CS::createLCRS(),
        CS::create5point0(),
        CS::create5point1(),
        CS::create6point0(),
        CS::create6point1(),
        CS::create7point0(),
        CS::create7point0SDDS(),
        CS::create7point1(),
        CS::create7point1SDDS(),
        CS::create7point0point2(),
        CS::create7point1point2(),
        CS::create7point0point4(),
        CS::create7point1point4(),
        CS::quadraphonic(),
        CS::pentagonal(),
        CS::hexagonal(),
        CS::octagonal(),
    };

    // Spelled out speaker by speaker. A channel set compares by the speakers it holds, so the
    // order of the names does not affect a match.
    const CS stringBuilt[] = {
        CS::fromAbbreviatedString ("L R C Lfe Ls Rs Lrs Rrs Wl Wr"),
        CS::fromAbbreviatedString ("L R Ls Rs Tfl Tfr Trl Trr"),
        CS::fromAbbreviatedString ("L R C Lfe Ls Rs Tfl Tfr Trl Trr"),
        CS::fromAbbreviatedString ("L R C Lfe Ls Rs Tm Tfl Tfr Trl Trr"),
        CS::fromAbbreviatedString ("L R C Lfe Ls Rs Tm Tfl Tfr Tfc Trl Trr"),
    };

    std::vector<CS> table;
    table.reserve (std::size (listBuilt) + std::size (stringBuilt));
    for (const auto& set : listBuilt)
        table.push_back (set);
    for (const auto& set : stringBuilt)
        table.push_back (set);
    return table;
}
} // namespace

// Other static initialisers in different source files must not read this table, as the order
// between them is not defined.
const std::vector<juce::AudioChannelSet> supportedChannelLayouts = buildSupportedChannelLayouts();

bool isSupportedChannelLayout (const juce::AudioChannelSet& set)
{
    for (const auto& entry : supportedChannelLayouts)
        if (entry == set)
            return true;
    return false;
}

juce::AudioChannelSet withoutLfeChannels (const juce::AudioChannelSet& set)
{
    // Works on a copy; removing a channel that is not in the set changes nothing.
    auto result = set;
    result.removeChannel (juce::AudioChannelSet::LFE);
    result.removeChannel (juce::AudioChannelSet::LFE2);
    return result;
}

int findSupportedLayoutWithoutLfe (const juce::AudioChannelSet& speakers)
{
    // Layouts that differ only in LFE become equal here and the first one wins: the speakers of
    // 5.0 match both 5.0 at index 5 and 5.1 at index 6, giving 5. A set that still contains an LFE
    // channel matches nothing and gives -1, so callers pass it through withoutLfeChannels() first.
    for (size_t i = 0; i < supportedChannelLayouts.size(); ++i)
        if (withoutLfeChannels (supportedChannelLayouts[i]) == speakers)
            return (int) i;
    return -1;
}
