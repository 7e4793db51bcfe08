/*
 * Checks what the processor reports about itself and which channel layouts it accepts. The
 * accepted cases walk supportedChannelLayouts, first with the same set on both sides and then with
 * stereo going into each entry; a table of refused pairs marks the limits. Every layout is built
 * by layoutOf as one input bus and one output bus.
 */
#include "foundation/ChannelLayouts.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using CS = juce::AudioChannelSet;

// The processor has one bus per direction, and JUCE refuses a layout with another bus count
// outright, so a refusal here can only come from the channel sets.
juce::AudioProcessor::BusesLayout layoutOf (const CS& in, const CS& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Takes the set by value, so the caller's set keeps its channels.
CS with (CS set, CS::ChannelType extra)
{
    set.addChannel (extra);
    return set;
}
} // namespace

TEST (ProcessorIdentity, NamesAndBuses)
{
    TzSurroundReverbAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Quenta");
    EXPECT_EQ (processor.getAlternateDisplayNames(), juce::StringArray ({ "Quenta", "Quent" }));
    // ASSERT rather than EXPECT, since the lines below dereference bus 0 of each direction.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), CS::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), CS::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
}

TEST (ProcessorBusLayouts, EveryTableEntryInEqualsOut)
{
    // One processor takes all layouts in turn, so each is applied on top of the one before.
    TzSurroundReverbAudioProcessor processor;
    for (const auto& set : supportedChannelLayouts)
    {
        EXPECT_TRUE (processor.checkBusesLayoutSupported (layoutOf (set, set))) << set.getSpeakerArrangementAsString();
        // The layout can really be applied to the processor, not only checked.
        EXPECT_TRUE (processor.setBusesLayout (layoutOf (set, set))) << set.getSpeakerArrangementAsString();
        EXPECT_EQ (processor.getTotalNumOutputChannels(), set.size());
    }
}

TEST (ProcessorBusLayouts, StereoIntoLargerOutputs)
{
    TzSurroundReverbAudioProcessor processor;
    for (const auto& out : supportedChannelLayouts)
    {
        // Stereo goes into itself or into any table entry of three or more channels that has both
        // left and right; the index is -1 for a missing channel. Mono fails on size, while 5.1
        // passes with six channels.
        const bool expected = out == CS::stereo()
                              || (out.size() >= 3 && out.getChannelIndexForType (CS::left) >= 0
                                  && out.getChannelIndexForType (CS::right) >= 0);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (CS::stereo(), out)), expected)
            << out.getSpeakerArrangementAsString();
    }
    // These two hold whatever the table contains, whereas the loop tests only what is listed
    // there.
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layoutOf (CS::stereo(), CS::create5point1())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layoutOf (CS::stereo(), CS::create7point1point4())));
}

TEST (ProcessorBusLayouts, RefusedLayouts)
{
    struct Case
    {
        CS in, out;
        const char* what;
    };
    // Thirteen channels in all, twelve without the LFE: the 7.1.4 set plus a top middle channel.
    const auto twelveBesidesLfe = CS::fromAbbreviatedString ("L R C Lfe Lss Rss Lrs Rrs Tfl Tfr Trl Trr Tm");
    // Where input and output are equal, the set itself must be the reason for refusal, not a
    // mismatch. Stereo into 7.1.6 has left, right and enough channels, yet is refused because
    // 7.1.6 is not a table entry.
    const Case cases[] = {
        { CS::create5point1(), CS::create7point1(), "5.1 in, 7.1 out" },
        { twelveBesidesLfe, twelveBesidesLfe, "12 channels besides LFE" },
        { CS::create7point1point6(), CS::create7point1point6(), "7.1.6" },
        { CS::discreteChannels (8), CS::discreteChannels (8), "discrete 8" },
        { CS::fromAbbreviatedString ("L"), CS::fromAbbreviatedString ("L"), "L alone" },
        { CS::mono(), CS::stereo(), "mono in, stereo out" },
        { CS::stereo(), CS::mono(), "stereo in, mono out" },
        { CS::disabled(), CS::stereo(), "disabled input" },
        { CS::stereo(), CS::disabled(), "disabled output" },
        { CS::ambisonic (1), CS::ambisonic (1), "ambisonic" },
        { with (CS::create5point1(), CS::LFE2), with (CS::create5point1(), CS::LFE2), "5.1 plus LFE2" },
        { CS::stereo(), CS::create7point1point6(), "stereo into 7.1.6" },
    };
    TzSurroundReverbAudioProcessor processor;
    for (const auto& c : cases)
        EXPECT_FALSE (processor.checkBusesLayoutSupported (layoutOf (c.in, c.out))) << c.what;

    // Mono alone is accepted, so the two mono cases above are refused for their pairing with
    // stereo.
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layoutOf (CS::mono(), CS::mono())));
}
