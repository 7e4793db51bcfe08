#include "VisualisationTestSupport.h"
#include "visualisation/meters/MultiPeakMeterComponent.h"
#include "visualisation/meters/PeakMeterDataSourceListener.h"
#include "visualisation/meters/PeakMeterDataSourceSingle.h"

namespace
{
using namespace vistest;
using Settings = PeakMeterDataSource::Settings;

struct LevelRecorder : PeakMeterDataSourceListener
{
    void levelsChanged (PeakMeterDataSource&, const PeakMeterDataSource::Levels& l) override
    {
        last = l;
        ++calls;
    }

    PeakMeterDataSource::Levels last;
    int calls = 0;
};

// A single-channel source with a listener, configured for a mono input and output.
struct MeterFixture
{
    explicit MeterFixture (int order, double rate = 44100.0, int index = 0)
        : source (&bridge, Settings { 300.0f, 1000, 1000.0f }, order, index)
    {
        source.addListener (&recorder);
        configure (rate, channelList (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono()));
    }

    ~MeterFixture() { source.removeListener (&recorder); }

    void configure (double rate, const Infos& infos) { source.bridgeConfigurationChanged (bridge, rate, (int) infos.size(), 8192, infos); }

    void feed (const Block& b) { source.audioBlockArrived (bridge, b.block()); }
    void feedConstant (float value, int numSamples)
    {
        feed (Block (2, numSamples, [value] (int, int) { return value; }));
    }

    const PeakMeterDataSource::Levels& levels() const { return source.getLevels(); }

    AudioBridge<float> bridge;
    PeakMeterDataSourceSingle source;
    LevelRecorder recorder;
};
} // namespace

TEST (PeakMeterDataSource, LevelAttacksAtOnceAndReleasesWithTheReleaseTime)
{
    // 10 ms after full scale, by silence from the bridge or by a silent block.
    for (const bool silenceEvent : { true, false })
    {
        MeterFixture f (0);
        f.feedConstant (1.0f, 64);
        EXPECT_FLOAT_EQ (f.levels().level, 1.0f);

        if (silenceEvent)
            f.source.silenceArrived (f.bridge, 441);
        else
            f.feedConstant (0.0f, 441);

        EXPECT_NEAR (f.levels().level, std::exp (-2.2 * 10.0 / 300.0), 1.0e-5) << silenceEvent;
        EXPECT_NEAR (f.levels().level, 0.929, 0.001);
        EXPECT_FLOAT_EQ (f.levels().maxLevel, 1.0f) << "silence leaves the highest peak alone";
    }
}

TEST (PeakMeterDataSource, OversamplingFindsThePeaksBetweenSamples)
{
    // A quarter-rate sine sampled 45 degrees off its crests: every sample at +-0.707.
    struct Case
    {
        int order;
        float low, high;
    };

    for (const auto& c : { Case { 0, 0.705f, 0.709f }, Case { 1, 0.95f, 1.05f } })
    {
        MeterFixture f (c.order);
        const Block sine (2, 512, [] (int, int s) { return std::sin (juce::MathConstants<float>::halfPi * (float) s + 0.25f * juce::MathConstants<float>::pi); });

        for (int i = 0; i < 20; ++i)
            f.feed (sine);

        f.source.resetMaxLevel();
        f.feed (sine);
        EXPECT_GE (f.levels().maxLevel, c.low) << "order " << c.order;
        EXPECT_LE (f.levels().maxLevel, c.high) << "order " << c.order;
    }
}

TEST (PeakMeterDataSource, HeldPeakStaysForTheHoldTimeThenFalls)
{
    MeterFixture f (0, 48000.0);
    EXPECT_EQ (f.source.getHoldLength(), 48000);

    f.feedConstant (0.5f, 480);

    // 99 silent blocks of 10 ms: still within the second.
    for (int i = 0; i < 99; ++i)
        f.feedConstant (0.0f, 480);

    EXPECT_FLOAT_EQ (f.levels().hold, 0.5f);

    // The hold ends 480 samples into this block; only the 480 after it count for the fall.
    f.feedConstant (0.0f, 960);
    EXPECT_NEAR (f.levels().hold, 0.5 * std::exp (-2.2 * 0.01), 1.0e-6);

    // From now on every block falls for its whole length.
    f.feedConstant (0.0f, 480);
    EXPECT_NEAR (f.levels().hold, 0.5 * std::exp (-2.2 * 0.02), 1.0e-6);

    // Silence from the bridge falls the same way.
    f.source.silenceArrived (f.bridge, 4800);
    EXPECT_NEAR (f.levels().hold, 0.5 * std::exp (-2.2 * 0.12), 1.0e-6);
}

TEST (PeakMeterDataSource, MaxLevelOnlyGrowsUntilResetOrANewConfiguration)
{
    MeterFixture f (0);
    const auto calls = f.recorder.calls;

    const std::pair<float, float> steps[] = { { 0.3f, 0.3f }, { 0.7f, 0.7f }, { 0.2f, 0.7f }, { 0.0f, 0.7f } };

    for (const auto& [value, expected] : steps)
    {
        f.feedConstant (value, 128);
        EXPECT_FLOAT_EQ (f.levels().maxLevel, expected) << value;
    }

    EXPECT_EQ (f.recorder.calls, calls + 4) << "one notification per block";

    f.source.resetMaxLevel();
    EXPECT_FLOAT_EQ (f.recorder.last.maxLevel, 0.0f) << "the reset is announced";

    f.feedConstant (0.4f, 128);
    const auto level = f.levels().level;
    f.configure (48000.0, channelList (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
    EXPECT_FLOAT_EQ (f.levels().maxLevel, 0.0f);
    EXPECT_FLOAT_EQ (f.levels().level, level) << "the level survives a new configuration";
}

TEST (PeakMeterDataSource, RunsOnTheBridgeExactlyWhileItHasListeners)
{
    AudioBridge<float> bridge;
    bridge.prepare (48000.0, 2, channelList (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono()));
    PeakMeterDataSourceSingle source (&bridge, {}, 1, 1);
    LevelRecorder a, b;

    // Unwatched, a block is not measured.
    source.audioBlockArrived (bridge, Block (2, 64, [] (int, int) { return 0.5f; }).block());
    EXPECT_FLOAT_EQ (source.getLevels().level, 0.0f);
    EXPECT_FALSE (bridge.isActive());

    // The first listener takes over the bridge's configuration.
    source.addListener (&a);
    EXPECT_TRUE (bridge.isActive());
    EXPECT_EQ (source.getHoldLength(), 48000);
    ASSERT_EQ (source.getSelectedChannels().size(), 1u);
    EXPECT_EQ (source.getSelectedChannels()[0].direction, AudioBridgeChannelInfo::output);

    source.audioBlockArrived (bridge, Block (2, 64, [] (int c, int) { return c == 1 ? 0.5f : 0.9f; }).block());
    const auto max = source.getLevels().maxLevel;
    EXPECT_GT (max, 0.0f);

    // The second neither registers again nor re-prepares.
    source.addListener (&b);
    source.addListener (&b);
    EXPECT_FLOAT_EQ (source.getLevels().maxLevel, max);
    EXPECT_EQ (source.getNumListeners(), 2);

    source.removeListener (&a);
    EXPECT_TRUE (bridge.isActive());
    source.removeListener (&b);
    EXPECT_FALSE (bridge.isActive());
}

TEST (PeakMeterDataSource, ChannelsOutsideTheListOrTheBlockReadAsZero)
{
    struct Case
    {
        int index;
        int blockChannels;
    };

    // Index equal to the list's length: empty mask. Index within the list but beyond the block.
    for (const auto& c : { Case { 2, 2 }, Case { 1, 1 } })
    {
        MeterFixture f (1, 44100.0, c.index);
        EXPECT_EQ (f.source.getMask().isZero(), c.index >= 2);
        f.feed (Block (c.blockChannels, 256, [] (int, int) { return 0.8f; }));
        EXPECT_FLOAT_EQ (f.levels().level, 0.0f) << c.index;
        EXPECT_FLOAT_EQ (f.levels().maxLevel, 0.0f) << c.index;
    }
}

TEST (PeakMeterDataSource, ARateOfZeroKeepsThePreviousPreparation)
{
    MeterFixture f (1, 48000.0);
    f.feedConstant (0.5f, 64);
    f.source.bridgeConfigurationChanged (f.bridge, 0.0, 2, 8192, channelList (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono()));
    EXPECT_EQ (f.source.getHoldLength(), 48000);
    EXPECT_GT (f.levels().maxLevel, 0.0f);
}

TEST (PeakMeterDataSource, EveryLayoutGetsOneMeterPerChannelReadingItsOwnIndex)
{
    for (const auto& layout : supportedChannelLayouts)
    {
        for (const auto& input : { layout, juce::AudioChannelSet::stereo() })
        {
            if (input == juce::AudioChannelSet::stereo() && layout.size() < 2)
                continue;

            AudioBridge<float> bridge;
            const auto infos = channelList (input, layout);
            const auto inputs = MultiPeakMeterComponent::ChannelConfig::forDirection (&bridge, infos, AudioBridgeChannelInfo::input);
            const auto outputs = MultiPeakMeterComponent::ChannelConfig::forDirection (&bridge, infos, AudioBridgeChannelInfo::output);
            const auto what = input.getDescription() + " -> " + layout.getDescription();

            ASSERT_EQ ((int) inputs->dataSources.size(), input.size()) << what;
            ASSERT_EQ ((int) outputs->dataSources.size(), layout.size()) << what;

            std::vector<std::shared_ptr<PeakMeterDataSource>> all (inputs->dataSources);
            all.insert (all.end(), outputs->dataSources.begin(), outputs->dataSources.end());
            std::vector<LevelRecorder> recorders (all.size());

            for (size_t i = 0; i < all.size(); ++i)
            {
                all[i]->addListener (&recorders[i]);
                all[i]->bridgeConfigurationChanged (bridge, 48000.0, (int) infos.size(), 1024, infos);
                EXPECT_EQ (all[i]->getSelectedChannels().at (0), infos[i]) << what << " meter " << i;
            }

            for (int i = 0; i < layout.size(); ++i)
                EXPECT_EQ (outputs->channelNames[i], infos[(size_t) (input.size() + i)].name) << what;

            // Only the channel at a meter's own index moves that meter (silence first lets the
            // oversampler's filters forget the previous channel).
            const Block silence ((int) infos.size(), 256);

            for (size_t k = 0; k < infos.size(); ++k)
            {
                const Block b ((int) infos.size(), 256, [k] (int c, int) { return c == (int) k ? 0.5f : 0.0f; });

                for (size_t i = 0; i < all.size(); ++i)
                {
                    all[i]->audioBlockArrived (bridge, silence.block());
                    all[i]->resetMaxLevel();
                    all[i]->audioBlockArrived (bridge, b.block());
                    EXPECT_EQ (recorders[i].last.maxLevel > 0.25f, i == k) << what << " meter " << i << ", channel " << k;
                }
            }

            for (size_t i = 0; i < all.size(); ++i)
                all[i]->removeListener (&recorders[i]);

            if (input == juce::AudioChannelSet::stereo() && layout == juce::AudioChannelSet::create7point1point4())
            {
                EXPECT_EQ (inputs->channelNames.joinIntoString (","), "L,R");
                EXPECT_EQ (outputs->channelNames.size(), 12);
                EXPECT_TRUE (outputs->channelNames.contains ("Lfe"));
                const auto lfe = outputs->channelNames.indexOf ("Lfe");
                const auto* single = dynamic_cast<PeakMeterDataSourceSingle*> (outputs->dataSources[(size_t) lfe].get());
                ASSERT_NE (single, nullptr);
                EXPECT_EQ (single->getChannelIndex(), 2 + layout.getChannelIndexForType (juce::AudioChannelSet::LFE));
            }
        }
    }
}
