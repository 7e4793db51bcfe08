#include "foundation/gui/Palette.h"
#include "VisualisationTestSupport.h"
#include "visualisation/meters/CombinedPeakMeterComponent.h"
#include "visualisation/meters/PeakMeterDataSourceSingle.h"
#include "visualisation/meters/SimplePeakMeterWithName.h"

namespace
{
using namespace vistest;

const juce::Colour blue { Palette::accent }, red { Palette::meterClip }, track { Palette::meterTrack }, meterBackground { Palette::background };

// A row of n single-channel sources, configured for n output channels, with the meter row on them.
struct RowFixture
{
    RowFixture (int n, bool isInput, const juce::StringArray& names = {})
    {
        infos = Infos ((size_t) n, AudioBridgeChannelInfo { "C", AudioBridgeChannelInfo::output });
        auto config = std::make_shared<MultiPeakMeterComponent::ChannelConfig>();

        for (int i = 0; i < n; ++i)
            config->dataSources.push_back (std::make_shared<PeakMeterDataSourceSingle> (&bridge, PeakMeterDataSource::Settings {}, 0, i));

        config->channelNames = names;
        sources = config->dataSources;
        row = std::make_unique<CombinedPeakMeterComponent> (config, isInput);
        row->rebuildIfPending();

        for (auto& s : sources)
            s->bridgeConfigurationChanged (bridge, 48000.0, n, 4096, infos);
    }

    // Levels as a block would leave them, channel i at value i.
    void feed (const std::vector<float>& values)
    {
        const Block b ((int) values.size(), 64, [&] (int c, int) { return values[(size_t) c]; });
        for (auto& s : sources)
            s->audioBlockArrived (bridge, b.block());
    }

    SimplePeakMeterWithName& holder (int i) { return *dynamic_cast<SimplePeakMeterWithName*> (row->getMeter (i)); }

    AudioBridge<float> bridge;
    Infos infos;
    std::vector<std::shared_ptr<PeakMeterDataSource>> sources;
    std::unique_ptr<CombinedPeakMeterComponent> row;
};

juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return { source, position, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), position, juce::Time::getCurrentTime(), 1, false };
}
} // namespace

TEST (PeakMeterComponent, VerticalScalePutsFullScaleAt12AndTheFloorAboveTheName)
{
    struct Case
    {
        float gain, y;
    };

    for (const auto& c : { Case { 1.0f, 12.0f }, Case { 2.0f, 12.0f }, Case { std::pow (10.0f, -65.0f / 20.0f), 144.0f }, Case { 0.0f, 144.0f },
                           Case { -1.0f, 144.0f }, Case { std::pow (10.0f, -12.0f / 20.0f), 144.0f - 132.0f * 53.0f / 65.0f },
                           Case { 0.5f, 144.0f - 132.0f * (65.0f - 6.0206f) / 65.0f } })
        EXPECT_NEAR (PeakMeterComponent::gainToY (c.gain, 164.0f), c.y, 0.01f) << c.gain;

    EXPECT_NEAR (PeakMeterComponent::gainToY (0.5f, 164.0f), 24.2f, 0.05f);
}

TEST (PeakMeterComponent, RowLayoutPlacesMetersAndScale)
{
    struct Case
    {
        int channels, width;
        bool isInput;
        juce::Rectangle<int> area;
        int preferred;
    };

    for (const auto& c : { Case { 12, 222, false, { 30, 0, 192, 164 }, 222 }, Case { 2, 62, true, { 0, 0, 32, 164 }, 62 },
                           Case { 2, 200, true, { 0, 0, 170, 164 }, 62 }, Case { 3, 50, true, { -28, 0, 48, 164 }, 78 },
                           Case { 0, 222, true, { 192, 0, 0, 164 }, 0 }, Case { 0, 222, false, { 30, 0, 0, 164 }, 0 } })
    {
        RowFixture f (c.channels, c.isInput);
        f.row->setBounds (0, 0, c.width, 164);
        EXPECT_EQ (f.row->getMetersArea(), c.area) << c.channels << " at " << c.width;
        EXPECT_EQ (f.row->getPreferredWidth(), c.preferred);
        ASSERT_EQ (f.row->getNumMeters(), c.channels);

        const auto slot = c.channels > 0 ? c.area.getWidth() / c.channels : 0;
        for (int i = 0; i < c.channels; ++i)
            EXPECT_EQ (f.row->getMeter (i)->getBounds(), juce::Rectangle<int> (c.area.getX() + i * slot, 0, slot, 164)) << i;
    }
}

TEST (PeakMeterComponent, NamesComeFromTheConfigurationThenFromTheChannelNumber)
{
    RowFixture f (3, false, { "L", "R" });
    ASSERT_EQ (f.row->getNumMeters(), 3);
    EXPECT_EQ (f.row->getMeter (0)->getName(), "L");
    EXPECT_EQ (f.row->getMeter (1)->getName(), "R");
    EXPECT_EQ (f.row->getMeter (2)->getName(), "3");
}

TEST (PeakMeterComponent, MetersListenFromCreationToDeletionAndARebuildReplacesThem)
{
    RowFixture f (2, true);
    EXPECT_TRUE (f.holder (0).getMeter().isRegistered());
    EXPECT_EQ (f.sources[0]->getNumListeners(), 1);

    // Two configurations before the update: one rebuild, with the last.
    auto one = std::make_shared<MultiPeakMeterComponent::ChannelConfig>();
    one->dataSources.push_back (std::make_shared<PeakMeterDataSourceSingle> (&f.bridge, PeakMeterDataSource::Settings {}, 0, 0));
    f.row->setChannelConfig (std::make_shared<MultiPeakMeterComponent::ChannelConfig>());
    f.row->setChannelConfig (one);
    EXPECT_EQ (f.row->getNumMeters(), 2) << "rebuilt asynchronously";
    f.row->rebuildIfPending();
    EXPECT_EQ (f.row->getNumMeters(), 1);
    EXPECT_EQ (f.sources[0]->getNumListeners(), 0);
    EXPECT_EQ (one->dataSources[0]->getNumListeners(), 1);

    f.row.reset();
    EXPECT_EQ (one->dataSources[0]->getNumListeners(), 0);
}

TEST (PeakMeterComponent, LevelAndHeldPeakAreDrawnAtTheirHeights)
{
    RowFixture f (1, false);
    f.row->setBounds (0, 0, 46, 164);
    f.feed ({ 0.5f });
    auto& meter = f.holder (0).getMeter();
    const auto image = render (meter);
    const auto x = meter.getWidth() / 2;

    // The level bar from 24.2 down to 144 and the 2 px held peak at its top, on a track to 12.
    EXPECT_TRUE (near (image.getPixelAt (x, 26), blue));
    EXPECT_TRUE (near (image.getPixelAt (x, 143), blue));
    EXPECT_TRUE (near (image.getPixelAt (x, 22), track));
    EXPECT_TRUE (near (image.getPixelAt (x, 13), track));
    EXPECT_TRUE (near (image.getPixelAt (1, 100), meterBackground)) << "background beside the track";
    EXPECT_FALSE (near (image.getPixelAt (x, 146), blue)) << "nothing below the floor";
}

TEST (PeakMeterComponent, ClipMarkLightsAtFullScaleAndAClickClearsIt)
{
    for (const auto& [peak, lit] : { std::pair { 1.0f, true }, std::pair { 0.999f, false } })
    {
        RowFixture f (1, false);
        f.row->setBounds (0, 0, 46, 164);
        f.feed ({ peak });
        auto& meter = f.holder (0).getMeter();
        const auto markX = meter.getWidth() / 2;

        EXPECT_EQ (meter.isClipLit(), lit) << peak;
        EXPECT_EQ (near (render (meter).getPixelAt (markX, 3), red), lit) << peak;

        meter.mouseMove (mouseAt (meter, { (float) markX, 3.0f }));
        EXPECT_EQ (meter.getMouseCursor() == juce::MouseCursor::PointingHandCursor, lit);

        meter.mouseDown (mouseAt (meter, { (float) markX, 3.0f }));
        EXPECT_FALSE (meter.isClipLit());
        EXPECT_FLOAT_EQ (f.sources[0]->getLevels().maxLevel, lit ? 0.0f : peak) << "a click on a dark mark does nothing";
        EXPECT_TRUE (meter.getMouseCursor() == juce::MouseCursor::NormalCursor);
        EXPECT_FALSE (near (render (meter).getPixelAt (markX, 3), red));
    }
}

TEST (PeakMeterComponent, ClicksBesideTheClipMarkDoNothing)
{
    RowFixture f (1, false);
    f.row->setBounds (0, 0, 46, 164);
    f.feed ({ 1.2f });
    auto& meter = f.holder (0).getMeter();
    meter.mouseDown (mouseAt (meter, { 3.0f, 40.0f }));
    EXPECT_TRUE (meter.isClipLit());
}

TEST (PeakMeterComponent, NameAllowanceWidensTheInnerMeterWithA13PixelFont)
{
    FixedFontLook look (13.0f);
    RowFixture f (1, false, { "Lfe" });
    f.row->setLookAndFeel (&look);
    f.row->setBounds (0, 0, 46, 164);

    auto& holder = f.holder (0);
    EXPECT_FLOAT_EQ (holder.getFont().getHeight(), 0.8f * 13.0f);
    EXPECT_EQ (holder.getBounds().getWidth(), 16);
    EXPECT_EQ (holder.getMeter().getBounds(), juce::Rectangle<int> (-1, 0, 19, 164));
    f.row->setLookAndFeel (nullptr);
}

TEST (PeakMeterComponent, RendersARowWithScaleNamesLevelsAndClipMarks)
{
    RowFixture f (12, false, { "L", "R", "C", "Lfe", "Ls", "Rs", "Lrs", "Rrs", "Tfl", "Tfr", "Trl", "Trr" });
    f.row->setBounds (0, 0, 222, 164);
    std::vector<float> values;
    for (int i = 0; i < 12; ++i)
        values.push_back (i == 3 ? 1.0f : std::pow (10.0f, -(float) (i * 5) / 20.0f));
    f.feed (values);
    f.feed (std::vector<float> (12, 0.05f));

    auto image = juce::Image (juce::Image::ARGB, 222, 164, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (Palette::background));
        f.row->paintEntireComponent (g, true);
    }
    savePng (image, "meters_7_1_4_output");

    // The "-12" label left of the meters at its tick's height, and the Lfe meter's clip mark lit.
    const auto tickY = juce::roundToInt (PeakMeterComponent::gainToY (std::pow (10.0f, -12.0f / 20.0f), 164.0f));
    int labelPixels = 0;
    for (int y = tickY - 6; y <= tickY + 6; ++y)
        for (int x = 0; x < 30; ++x)
            labelPixels += near (image.getPixelAt (x, y), juce::Colour (Palette::background), 10) ? 0 : 1;
    EXPECT_GT (labelPixels, 10);
    EXPECT_TRUE (near (image.getPixelAt (30 + 3 * 16 + 8, 3), red));
    EXPECT_FALSE (near (image.getPixelAt (30 + 2 * 16 + 8, 3), red));
}
