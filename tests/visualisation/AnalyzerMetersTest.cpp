#include "VisualisationTestSupport.h"
#include "foundation/Constants.h"
#include "foundation/gui/Palette.h"
#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "tests/support/GuiTest.h"
#include "visualisation/AnalyzerComponent.h"
#include "visualisation/meters/PeakMeterComponent.h"

#include <cmath>

// The meter rows as the analyzer band builds them on the processor's bridge: how every channel
// meter moves, and on which side of its row the scale stands.
namespace
{
using namespace vistest;

constexpr double rate = 48000.0;

struct AnalyzerMetersTest : GuiTest
{
    void SetUp() override
    {
        GuiTest::SetUp();
        processor = std::make_unique<TzSurroundReverbAudioProcessor>();
        analyzer = std::make_unique<AnalyzerComponent> (*processor);
        analyzer->setLookAndFeel (&look);
        analyzer->setSize (900, 184);

        // Stereo in and out at 48 kHz, as a re-prepare of the processor leaves the bridge.
        auto infos = channelList (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
        processor->audioBridge.prepare (rate, 4, std::move (infos));
        ASSERT_TRUE (pumpUntil ([&] {
            const auto i = analyzer->getInputConfig(), o = analyzer->getOutputConfig();
            return i != nullptr && o != nullptr && i->dataSources.size() == 2 && o->dataSources.size() == 2
                   && i->dataSources[0]->getHoldLength() > 0;
        }));
        // The meters exist (and so listen to their sources) once the rows are rebuilt.
        analyzer->getInputMeter().rebuildIfPending();
        analyzer->getOutputMeter().rebuildIfPending();
    }

    void TearDown() override
    {
        analyzer->setLookAndFeel (nullptr);
        analyzer.reset();
        processor.reset();
        GuiTest::TearDown();
    }

    std::vector<std::shared_ptr<PeakMeterDataSource>> allSources() const
    {
        auto sources = analyzer->getInputConfig()->dataSources;
        for (auto& s : analyzer->getOutputConfig()->dataSources)
            sources.push_back (s);
        return sources;
    }

    SurroundReverbLookAndFeel look { accentColour };
    std::unique_ptr<TzSurroundReverbAudioProcessor> processor;
    std::unique_ptr<AnalyzerComponent> analyzer;
};
} // namespace

// Release 300 ms, hold 1000 ms, hold release 1000 ms, two-times oversampling: for the meters of
// both rows. Time passes only by the samples the bridge hands over (no message loop runs).
TEST_F (AnalyzerMetersTest, EveryChannelMeterUsesTheBandsBallisticsAndOversampling)
{
    const auto& bridge = processor->audioBridge;
    const auto sources = allSources();
    ASSERT_EQ (sources.size(), 4u);

    for (size_t i = 0; i < sources.size(); ++i)
    {
        SCOPED_TRACE ("meter " + juce::String ((int) i));
        auto& s = *sources[i];
        ASSERT_GT (s.getNumListeners(), 0) << "its meter listens";

        ASSERT_NE (s.getOversampler(), nullptr);
        EXPECT_EQ (s.getOversampler()->getOversamplingFactor(), 2u);
        EXPECT_EQ (s.getHoldLength(), 48000) << "1000 ms at 48 kHz";

        // 100 ms of a steady half-scale signal on every bridge channel.
        const Block steady (4, 4800, [] (int, int) { return 0.5f; });
        s.audioBlockArrived (bridge, steady.block());
        const auto peak = s.getLevels().level;
        ASSERT_GT (peak, 0.4f);
        ASSERT_FLOAT_EQ (s.getLevels().hold, peak);

        // 10 ms later the level has fallen with the 300 ms release; the held peak stays.
        s.silenceArrived (bridge, 480);
        EXPECT_NEAR (s.getLevels().level / peak, std::exp (-2.2 * 10.0 / 300.0), 1.0e-4);
        EXPECT_FLOAT_EQ (s.getLevels().hold, peak);

        // Still held 990 ms after the peak.
        s.silenceArrived (bridge, 47040);
        EXPECT_FLOAT_EQ (s.getLevels().hold, peak) << "held for 1000 ms";

        // 100 ms after the hold ended it has fallen with the 1000 ms hold release.
        s.silenceArrived (bridge, 480 + 4800);
        EXPECT_NEAR (s.getLevels().hold / peak, std::exp (-2.2 * 100.0 / 1000.0), 1.0e-4);
    }
}

// The input row's scale stands right of its meters, the output row's left of them: at the tick
// heights the scale column holds the labels, between them it is empty, and the channel meters'
// tracks fill the other part of the row.
TEST_F (AnalyzerMetersTest, TheInputScaleStandsOnTheRightAndTheOutputScaleOnTheLeft)
{
    struct Case
    {
        const char* row;
        CombinedPeakMeterComponent& meter;
        juce::Rectangle<int> metersArea;
        int scaleX;                // the 30-px scale column, in band coordinates
        std::array<int, 2> tracks; // centres of the two channel meters, in band coordinates
    };

    const Case cases[] {
        { "input", analyzer->getInputMeter(), { 0, 0, 32, 164 }, 10 + 32, { 10 + 8, 10 + 24 } },
        { "output", analyzer->getOutputMeter(), { 30, 0, 32, 164 }, 828, { 858 + 8, 858 + 24 } },
    };

    const auto image = vistest::render (*analyzer);
    keepImage (image, "band");
    const auto background = look.findColour (juce::ResizableWindow::backgroundColourId);
    const auto ink = [&] (int x, int y) { return ! vistest::near (image.getPixelAt (x, y), background, 10); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        EXPECT_EQ (c.meter.getMetersArea(), c.metersArea);
        const auto top = c.meter.getY();

        for (const auto d : { -60, -48, -36, -24, -12, 0 })
        {
            const auto ty = top + juce::roundToInt (PeakMeterComponent::gainToY (std::pow (10.0f, (float) d / 20.0f), 164.0f));
            int labelPixels = 0;
            for (int y = ty - 4; y <= ty + 4; ++y)
                for (int x = c.scaleX; x < c.scaleX + 30; ++x)
                    labelPixels += ink (x, y) ? 1 : 0;
            EXPECT_GT (labelPixels, 4) << "the " << d << " label in the scale column";
        }

        // Between the -24 and -36 ticks and between the -36 and -48 ticks.
        for (const auto y : { top + 72, top + 97 })
        {
            for (int x = c.scaleX; x < c.scaleX + 30; ++x)
                ASSERT_FALSE (ink (x, y)) << "nothing between the labels at (" << x << ", " << y << ")";

            for (const auto x : c.tracks)
                EXPECT_TRUE (ink (x, y)) << "a meter's track at (" << x << ", " << y << ")";
        }
    }
}
