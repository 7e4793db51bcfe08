/*
 * Tests the analyzer band: an input meter row, an output meter row and the switchable views
 * between them. The fixture makes a real processor and, when a test asks for it, an
 * AnalyzerComponent on that processor. Channel layouts go in through the processor's audioBridge
 * and reach the band only while the message loop runs, so tests pump before they look at the
 * result. Mode changes take the same kind of route from the parameter, a restored state or a click
 * to the visible view.
 */
#include "foundation/gui/Palette.h"
#include "VisualisationTestSupport.h"
#include "foundation/Constants.h"
#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "foundation/ParameterDefinitions.h"
#include "tests/support/GuiTest.h"
#include "visualisation/AnalyzerComponent.h"
#include "visualisation/meters/PeakMeterDataSourceSingle.h"

#include <map>

namespace
{
using namespace vistest;

struct AnalyzerTest : GuiTest
{
    void SetUp() override
    {
        // The base comes first because it moves HOME to a temporary folder, where the processor
        // then finds its shared settings.
        GuiTest::SetUp();
        processor = std::make_unique<TzSurroundReverbAudioProcessor>();
    }

    void TearDown() override
    {
        // Some tests never make the band, or destroy it themselves.
        if (analyzer != nullptr)
            analyzer->setLookAndFeel (nullptr);
        // The band works on the processor by reference and is a listener on its bridge, so it has
        // to go first.
        analyzer.reset();
        processor.reset();
        GuiTest::TearDown();
    }

    // Not part of SetUp, so that a test can change the bridge before the band first reads it.
    void makeAnalyzer()
    {
        analyzer = std::make_unique<AnalyzerComponent> (*processor);
        analyzer->setLookAndFeel (&look);
        analyzer->setSize (900, 184);
    }

    // As the processor's re-prepare does it, then the bridge's next tick tells the band.
    void configure (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        auto infos = channelList (in, out);
        // Read before infos is moved away below.
        const auto expected = infos.size();
        processor->audioBridge.prepare (44100.0, (int) infos.size(), std::move (infos));
        // The wait compares totals, so it can tell two layouts apart only when their channel
        // counts differ, as with 2 + 12 = 14 followed by 6 + 6 = 12.
        ASSERT_TRUE (pumpUntil ([&] {
            const auto i = analyzer->getInputConfig(), o = analyzer->getOutputConfig();
            return i != nullptr && o != nullptr && i->dataSources.size() + o->dataSources.size() == expected;
        }));
    }

    // The processor prepares its bridge for the default layout when it is made; these tests
    // want a bridge without channels.
    void withoutChannels() { processor->audioBridge.prepare (44100.0, 0, {}); }

    ppf::ParameterChoice& mode() { return *processor->bundle.getParameterAs<ppf::ParameterChoice> (ParameterIDs::analyzerMode); }

    // Members are destroyed in reverse order, so the look outlives the band that draws with it.
    SurroundReverbLookAndFeel look { accentColour };
    std::unique_ptr<TzSurroundReverbAudioProcessor> processor;
    std::unique_ptr<AnalyzerComponent> analyzer;
};

// Names and bridge channel indices of a meter row.
void expectRow (const MultiPeakMeterComponent::ChannelConfig& config, const Infos& infos, int direction)
{
    // The expected index is the channel's position in the whole list, not in its row: an output at
    // infos[2] must have index 2 even if it is the first meter of the output row.
    juce::StringArray names;
    std::vector<int> indices;
    for (size_t i = 0; i < infos.size(); ++i)
        if (infos[i].direction == direction)
        {
            names.add (infos[i].name);
            indices.push_back ((int) i);
        }

    EXPECT_EQ (config.channelNames, names);
    // Has to stop here on a mismatch, as the loop indexes both lists by the same k.
    ASSERT_EQ (config.dataSources.size(), indices.size());
    for (size_t k = 0; k < indices.size(); ++k)
    {
        auto* single = dynamic_cast<PeakMeterDataSourceSingle*> (config.dataSources[k].get());
        ASSERT_NE (single, nullptr);
        EXPECT_EQ (single->getChannelIndex(), indices[k]) << names[(int) k];
    }
}
} // namespace

TEST_F (AnalyzerTest, EveryBridgeChannelGetsAMeterOnItsOwnSide)
{
    makeAnalyzer();

    struct Case
    {
        juce::AudioChannelSet in, out;
        size_t inputs, outputs;
        juce::Rectangle<int> inputMeter, outputMeter, views;
    };
    // A row is 16 px per channel plus a 30 px scale: 2 channels give 62, 6 give 126 and 12 give
    // 222. Rows stand 10 px from the band's edges, so the 12-channel output starts at 900 - 10 -
    // 222 = 668. The views keep 20 px from both rows: from 10 + 62 + 20 = 92 to 668 - 20 = 648,
    // which is 556 wide.
    const Case cases[] {
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create7point1point4(), 2, 12, { 10, 10, 62, 164 }, { 668, 10, 222, 164 }, { 92, 10, 556, 164 } },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), 6, 6, { 10, 10, 126, 164 }, { 764, 10, 126, 164 }, { 156, 10, 588, 164 } },
    };

    // The same band goes through both cases, so the second also checks that the old rows are
    // replaced: the inputs grow from 2 to 6 while the outputs shrink from 12 to 6.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.out.getDescription());
        configure (c.in, c.out);
        const auto infos = channelList (c.in, c.out);
        expectRow (*analyzer->getInputConfig(), infos, AudioBridgeChannelInfo::input);
        expectRow (*analyzer->getOutputConfig(), infos, AudioBridgeChannelInfo::output);
        EXPECT_EQ (analyzer->getInputConfig()->dataSources.size(), c.inputs);
        EXPECT_EQ (analyzer->getOutputConfig()->dataSources.size(), c.outputs);
        // Both output layouts have an LFE channel, which a new case would need too.
        EXPECT_TRUE (analyzer->getOutputConfig()->channelNames.contains ("Lfe"));

        EXPECT_EQ (analyzer->getInputMeter().getBounds(), c.inputMeter);
        EXPECT_EQ (analyzer->getOutputMeter().getBounds(), c.outputMeter);
        EXPECT_EQ (analyzer->getAnalyzer().getBounds(), c.views);
    }

    // The meters of a new configuration exist only after a rebuild, so it is forced here to have
    // them in the picture, which shows the last case.
    analyzer->getInputMeter().rebuildIfPending();
    analyzer->getOutputMeter().rebuildIfPending();
    // Qualified, because plain render would find the fixture's own member of that name.
    savePng (vistest::render (*analyzer), "analyzer-5.1");
}

TEST_F (AnalyzerTest, AFreshProcessorHasMetersForItsDefaultLayout)
{
    // Nothing pumps the message loop after this, so the band must take the current configuration
    // from the bridge while it is being made.
    makeAnalyzer();
    const auto infos = channelList (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
    expectRow (*analyzer->getInputConfig(), infos, AudioBridgeChannelInfo::input);
    expectRow (*analyzer->getOutputConfig(), infos, AudioBridgeChannelInfo::output);
}

TEST_F (AnalyzerTest, NarrowContentAndAnEmptyChannelList)
{
    withoutChannels();
    makeAnalyzer();
    EXPECT_TRUE (analyzer->getInputConfig()->dataSources.empty());
    EXPECT_TRUE (analyzer->getOutputConfig()->dataSources.empty());
    EXPECT_EQ (analyzer->getInputMeter().getPreferredWidth(), 0);
    EXPECT_EQ (analyzer->getInputMeter().getWidth(), 0);
    EXPECT_EQ (analyzer->getOutputMeter().getWidth(), 0);
    // Rows without channels take no width, but the margins and gaps remain: 10 + 20 = 30 on each
    // side, which leaves 900 - 60 = 840.
    EXPECT_EQ (analyzer->getAnalyzer().getBounds(), juce::Rectangle<int> (30, 10, 840, 164));

    configure (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create7point1point4());
    analyzer->setSize (50, 184);
    // The margins leave 50 - 20 = 30 px. The input row wants 62 and takes all of it, so the output
    // row and the views end up with a width of 0 rather than a negative one.
    EXPECT_EQ (analyzer->getInputMeter().getBounds(), juce::Rectangle<int> (10, 10, 30, 164));
    EXPECT_EQ (analyzer->getOutputMeter().getWidth(), 0);
    EXPECT_EQ (analyzer->getAnalyzer().getWidth(), 0);
    render (*analyzer, "narrow");
}

TEST_F (AnalyzerTest, TheModeParameterSelectsTheViewAndTheButtons)
{
    makeAnalyzer();
    auto& multi = analyzer->getAnalyzer();
    auto& buttons = multi.getModeButtons();

    // Stops the test on a wrong count, since the loop fetches buttons by index.
    ASSERT_EQ (buttons.getNumButtons(), 3);
    const char* texts[] { "Impulse Response", "Spectrum", "Waveform" };
    const char* tips[] { "Displays the impulse response", "Displays a spectrum analyzer", "Displays a waveform analyzer" };
    for (int i = 0; i < 3; ++i)
    {
        auto* b = buttons.getButton (i);
        EXPECT_EQ (b->getButtonText(), texts[i]);
        EXPECT_EQ (b->getTooltip(), tips[i]);
        EXPECT_FALSE (b->getWantsKeyboardFocus());
        // The first button begins the group; each later one is joined to its left neighbour.
        EXPECT_EQ (b->isConnectedOnLeft(), i > 0);
        EXPECT_NE (dynamic_cast<MultiAnalyzerComponent::ModeSwitchButtonLookAndFeel*> (&b->getLookAndFeel()), nullptr);
    }
    EXPECT_TRUE (multi.getImpulseResponseView().isVisible());

    // The index follows the order of the buttons: 0 impulse response, 1 spectrum, 2 waveform.
    mode().setIndex (1);
    ASSERT_TRUE (pumpUntil ([&] { return multi.getSpectrumView().isVisible(); }));
    EXPECT_FALSE (multi.getImpulseResponseView().isVisible());
    EXPECT_TRUE (buttons.getButton (1)->getToggleState());
    savePng (vistest::render (*analyzer), "analyzer-spectrum");

    // A restored state (locked parameters too) that asks for the waveform.
    ppf::WarningsAndErrors warnings;
    auto state = processor->bundle.getState (warnings);
    // Edits the saved XML rather than the parameter, so the view can change only through setState.
    // The value is the choice's index, here the waveform.
    state->getChildByName ("param_" + ParameterIDs::analyzerMode)->setAttribute ("val", 2);
    processor->bundle.setState (state.get(), 1);
    ASSERT_TRUE (pumpUntil ([&] { return multi.getWaveformView().isVisible(); }));
    EXPECT_FALSE (multi.getSpectrumView().isVisible());
    EXPECT_TRUE (buttons.getButton (2)->getToggleState());
    EXPECT_FALSE (buttons.getButton (1)->getToggleState());

    // A click writes the parameter.
    buttons.getButton (0)->triggerClick();
    // triggerClick only posts the click; it is carried out once the message loop runs.
    ASSERT_TRUE (pumpUntil ([&] { return multi.getImpulseResponseView().isVisible(); }));
    EXPECT_EQ (mode().getIndex(), 0);
}

TEST_F (AnalyzerTest, ButtonRowHeightFollowsTheLabelFont)
{
    withoutChannels(); // the views are 840 wide
    makeAnalyzer();
    FixedFontLook thirteen (13.0f);
    auto& multi = analyzer->getAnalyzer();
    multi.setLookAndFeel (&thirteen);
    // The 300 px button row is centred in the 840 px views: (840 - 300) / 2 = 270. The view below
    // takes the rest of the height, 164 - 17 = 147.
    EXPECT_EQ (multi.getModeButtons().getBounds(), juce::Rectangle<int> (270, 0, 300, 17));
    EXPECT_EQ (multi.getImpulseResponseView().getBounds(), juce::Rectangle<int> (0, 17, 840, 147));
    // The band lives on until TearDown, but the local look ends with this test, so it must be
    // detached here.
    multi.setLookAndFeel (nullptr);
}

TEST_F (AnalyzerTest, LeavesTheBridgeBeforeItsSourcesAndMetersGo)
{
    makeAnalyzer();
    configure (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
    pump (100); // meters built and listening
    EXPECT_TRUE (processor->audioBridge.isActive());

    // A configuration the bridge has not told anyone of yet, then the band goes.
    auto infos = channelList (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo());
    // One input and two outputs make the 3 channels. No message loop runs between this call and
    // the reset, so the news is still pending when the band is destroyed.
    processor->audioBridge.prepare (48000.0, 3, std::move (infos));
    analyzer.reset();
    EXPECT_FALSE (processor->audioBridge.isActive()) << "no listener of the band is left on the bridge";
    // Gives late timers and async updates the chance to run; one that still pointed at the
    // destroyed band would show up here.
    pump (100);
}

// A bundle without "analyzerMode": the impulse response shows, the switch is empty and disabled,
// and the unbound mode value is clamped into 0..2.
TEST_F (AnalyzerTest, WithoutTheModeParameterTheImpulseResponseShows)
{
    ppf::Bundle bundle (createParameterDefinitions (true));
    AudioBridge<float> bridge;
    DryWetFftDisplayDataSource spectrumSource (bridge);
    SegmentedWaveformDataSource waveformSource (bridge, 0.01f, 3.0f);
    // Declared after the bundle, the bridge and both sources that it refers to, so it is destroyed
    // before them.
    MultiAnalyzerComponent multi (bundle, bridge, spectrumSource, waveformSource);
    multi.setSize (556, 164);

    EXPECT_EQ (multi.getModeButtons().getNumButtons(), 0);
    EXPECT_FALSE (multi.getModeButtons().isEnabled());
    EXPECT_TRUE (multi.getImpulseResponseView().isVisible());

    // Starting from the impulse response, each value leads to another view than the one before (2,
    // 0, 1), so no step can pass just because nothing changed.
    for (const auto& [value, expected] : { std::pair { 7, 2 }, std::pair { -3, 0 }, std::pair { 1, 1 } })
    {
        // Set directly, as there are no buttons to click; the pump lets the change reach the
        // views.
        multi.getModeButtons().selectedIndex = value;
        pump (30);
        EXPECT_EQ (multi.getMode(), expected) << value;
        EXPECT_EQ (multi.getWaveformView().isVisible(), expected == 2);
        EXPECT_EQ (multi.getSpectrumView().isVisible(), expected == 1);
        EXPECT_EQ (multi.getImpulseResponseView().isVisible(), expected == 0);
    }
}
// The selected mode's text in the accent, the others in grey, a separator before each but the first.
TEST_F (AnalyzerTest, ModeButtonsDrawTheirTextInTheModesColours)
{
    makeAnalyzer();
    auto& buttons = analyzer->getAnalyzer().getModeButtons();

    // Counts a button's pixels close to the accent and to the grey. Column 0 is left out because
    // the grey separator stands there and would count as text. Pixels at half opacity or less are
    // skipped, so the faint edges of the letters do not blur the result.
    const auto inkOf = [this] (juce::Button& button) {
        const auto image = render (button);
        std::map<juce::uint32, int> counts;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 1; x < image.getWidth(); ++x)
                for (const auto colour : { Palette::accent, Palette::grey })
                    if (image.getPixelAt (x, y).getAlpha() > 128 && vistest::near (image.getPixelAt (x, y), juce::Colour (colour), 10))
                        ++counts[colour];
        return counts;
    };

    // The mode is still the default, so button 0 is the selected one. A colour that was not found
    // has no entry in the map, and operator[] then gives 0.
    EXPECT_GT (inkOf (*buttons.getButton (0))[Palette::accent], 10) << "selected: accent";
    EXPECT_EQ (inkOf (*buttons.getButton (0))[Palette::grey], 0);
    EXPECT_GT (inkOf (*buttons.getButton (1))[Palette::grey], 10) << "not selected: grey";
    EXPECT_EQ (inkOf (*buttons.getButton (1))[Palette::accent], 0);
    // Looks at the column that inkOf skips: exactly grey on the second button, fully transparent
    // on the first, which has no neighbour to be separated from.
    EXPECT_TRUE (pixelIs (render (*buttons.getButton (1)), 0, 2, juce::Colour (Palette::grey))) << "separator";
    EXPECT_EQ (render (*buttons.getButton (0)).getPixelAt (0, 2).getAlpha(), 0);
}
