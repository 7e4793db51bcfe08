#include "foundation/gui/Palette.h"
#include "VisualisationTestSupport.h"
#include "visualisation/spectrum/DryWetFftDisplayDataSource.h"
#include "visualisation/spectrum/ReverbFftDisplayComponent.h"
#include "visualisation/spectrum/ReverbFftTrace.h"

namespace
{
using namespace vistest;

struct SpectrumRecorder : FftDisplayDataSource::Listener
{
    void spectrumArrived (FftDisplayDataSource&, const FftDisplayDataSource::SpectrumData& data, float seconds) override
    {
        magnitudes.clear();
        for (size_t c = 0; c < data.magnitudes.getNumChannels(); ++c)
            magnitudes.emplace_back (data.magnitudes.getChannelPointer (c), data.magnitudes.getChannelPointer (c) + data.magnitudes.getNumSamples());
        frequencies = *data.frequencies;
        lastSeconds = seconds;
        ++count;
    }

    int peakBin (size_t trace) const
    {
        const auto& m = magnitudes.at (trace);
        return (int) (std::max_element (m.begin(), m.end()) - m.begin());
    }

    std::vector<std::vector<float>> magnitudes;
    std::vector<float> frequencies;
    float lastSeconds = -1.0f;
    int count = 0;
};

// A source configured for the given layouts at 48 kHz, with a recording listener.
struct SourceFixture
{
    SourceFixture (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out) : source (bridge), infos (channelList (in, out))
    {
        source.addListener (&recorder);
        source.bridgeConfigurationChanged (bridge, 48000.0, (int) infos.size(), 4096, infos);
    }

    ~SourceFixture() { source.removeListener (&recorder); }

    // Every input channel carries inputFn, every output channel outputFn.
    void feed (int numSamples, const std::function<float (int, int)>& fn)
    {
        source.audioBlockArrived (bridge, Block ((int) infos.size(), numSamples, fn).block());
    }

    AudioBridge<float> bridge;
    DryWetFftDisplayDataSource source;
    Infos infos;
    SpectrumRecorder recorder;
};

// A spectrum of 128 bins at 48 kHz with every bin of trace t at magnitudes[t].
struct SyntheticSpectrum
{
    explicit SyntheticSpectrum (std::vector<float> perTrace) : buffer ((int) perTrace.size(), 128)
    {
        for (int i = 0; i < 128; ++i)
            frequencies.push_back (187.5f * (float) i);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), perTrace[(size_t) c], 128);
    }

    FftDisplayDataSource::SpectrumData data() { return { juce::dsp::AudioBlock<float> (buffer), &frequencies }; }

    juce::AudioBuffer<float> buffer;
    std::vector<float> frequencies;
};
} // namespace

TEST (SpectrumSource, ASineLandsInItsBinAtItsAmplitude)
{
    SourceFixture f (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
    const auto bin = 32;
    const auto frequency = 187.5f * (float) bin;
    f.feed (1024, [&] (int c, int s) { return c < 2 ? 0.5f * sineAt (frequency, 48000.0, s) : 0.0f; });

    ASSERT_EQ (f.recorder.count, 1);
    ASSERT_EQ (f.recorder.magnitudes.size(), 2u);
    ASSERT_EQ (f.recorder.magnitudes[0].size(), 128u);
    EXPECT_EQ (f.recorder.peakBin (0), bin);
    EXPECT_NEAR (f.recorder.magnitudes[0][(size_t) bin], 0.5f, 0.03f);
    EXPECT_LT (*std::max_element (f.recorder.magnitudes[1].begin(), f.recorder.magnitudes[1].end()), 1.0e-6f) << "silent outputs";
    EXPECT_FLOAT_EQ (f.recorder.lastSeconds, 1024.0f / 48000.0f);
}

TEST (SpectrumSource, BinsAt48kHzAreSpacedBy187Point5Hz)
{
    SourceFixture f (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
    const auto& bins = f.source.getBinFrequencies();
    ASSERT_EQ (bins.size(), 128u);
    EXPECT_FLOAT_EQ (bins[0], 0.0f);
    EXPECT_FLOAT_EQ (bins[1], 187.5f);
    EXPECT_FLOAT_EQ (bins[127], 127.0f * 187.5f);

    const FftDisplay::ScalingFunctions scaling (40.0f, 20000.0f, 1, -72.0f, -12.0f);
    EXPECT_FLOAT_EQ (scaling.mapX (bins[0]), 0.0f);
    EXPECT_NEAR (scaling.mapX (20000.0f), 1.0f, 1.0e-6f);
    EXPECT_GT (scaling.mapX (bins[127]), 1.0f);
    EXPECT_FLOAT_EQ (scaling.mapY (-72.0f), 0.0f);
    EXPECT_FLOAT_EQ (scaling.mapY (-100.0f), 0.0f);
    EXPECT_FLOAT_EQ (scaling.mapY (-12.0f), 1.0f);
    EXPECT_GT (scaling.mapY (0.0f), 1.0f);
}

TEST (SpectrumSource, TracesAverageTheChannelsOfEachDirection)
{
    struct Case
    {
        juce::AudioChannelSet in, out;
        float inputTrace, outputTrace; // amplitude when the first channel of each side carries a unit sine
    };

    const auto frequency = 187.5f * 20.0f;

    for (const auto& c : { Case { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1(), 0.5f, 1.0f / 6.0f },
                           Case { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), 1.0f / 6.0f, 1.0f / 6.0f },
                           Case { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), 1.0f, 1.0f } })
    {
        SourceFixture f (c.in, c.out);
        const auto firstOutput = c.in.size();
        f.feed (512, [&] (int ch, int s) { return ch == 0 || ch == firstOutput ? sineAt (frequency, 48000.0, s) : 0.0f; });

        EXPECT_NEAR (f.recorder.magnitudes.at (0)[20], c.inputTrace, 0.03f * c.inputTrace) << c.out.getDescription();
        EXPECT_NEAR (f.recorder.magnitudes.at (1)[20], c.outputTrace, 0.03f * c.outputTrace) << c.out.getDescription();
    }
}

TEST (SpectrumSource, ASideWithoutChannelsStaysAtZero)
{
    // Only outputs, as a bridge listing no inputs would give.
    AudioBridge<float> bridge;
    DryWetFftDisplayDataSource source (bridge);
    SpectrumRecorder recorder;
    source.addListener (&recorder);
    const Infos outputsOnly (2, AudioBridgeChannelInfo { "L", AudioBridgeChannelInfo::output });
    source.bridgeConfigurationChanged (bridge, 48000.0, 2, 4096, outputsOnly);
    source.audioBlockArrived (bridge, Block (2, 512, [] (int, int s) { return sineAt (3000.0f, 48000.0, s); }).block());

    ASSERT_EQ (recorder.magnitudes.size(), 2u);
    for (const auto m : recorder.magnitudes[0])
        EXPECT_EQ (m, 0.0f);
    EXPECT_GT (recorder.magnitudes[1][16], 0.9f);
    source.removeListener (&recorder);
}

TEST (SpectrumSource, RegistersWithTheBridgeWhileItHasListenersAndPreparesFromIt)
{
    AudioBridge<float> bridge;
    bridge.prepare (96000.0, 4, channelList (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
    DryWetFftDisplayDataSource source (bridge);
    SpectrumRecorder a, b;

    source.addListener (&a);
    source.addListener (&b);
    EXPECT_TRUE (bridge.isActive());
    EXPECT_FLOAT_EQ (source.getBinFrequencies()[1], 375.0f);
    EXPECT_EQ (source.getPreparedNumTraces(), 2);

    source.removeListener (&a);
    EXPECT_TRUE (bridge.isActive());
    source.removeListener (&b);
    EXPECT_FALSE (bridge.isActive());
}

TEST (FftDisplay, SmoothedValueReaches89PercentAfterTheTimeConstant)
{
    AudioBridge<float> bridge;
    DryWetFftDisplayDataSource source (bridge);
    ReverbFftDisplayTraceComponent display (source);
    SyntheticSpectrum spectrum ({ 0.25f, 1.0f });

    // Before any spectrum the traces have nothing to draw; a spectrum of 0 s changes nothing.
    EXPECT_EQ (display.getTrace (0).values.getNumChannels(), 0);
    display.spectrumArrived (source, spectrum.data(), 0.0f);
    EXPECT_FLOAT_EQ (display.getTrace (1).values.getSample (0, 5), 0.0f);
    EXPECT_EQ (display.getTrace (1).firstChannel, 1) << "two traces, one channel each";
    EXPECT_FLOAT_EQ (display.getTrace (1).gain, 1.0f);

    for (int i = 0; i < 10; ++i)
        display.spectrumArrived (source, spectrum.data(), 0.02f);

    const auto expected = 1.0f - std::exp (-2.2f);
    EXPECT_NEAR (display.getTrace (0).values.getSample (0, 5), 0.25f * expected, 1.0e-5f);
    EXPECT_NEAR (display.getTrace (1).values.getSample (0, 5), expected, 1.0e-5f);
    EXPECT_NEAR (expected, 0.89f, 0.01f);
    EXPECT_EQ (display.getTrace (1).frequencies.size(), 128u);
}

TEST (FftDisplay, HoldsForASecondThenDecaysEveryTick)
{
    AudioBridge<float> bridge;
    DryWetFftDisplayDataSource source (bridge);
    ReverbFftDisplayTraceComponent display (source);
    SyntheticSpectrum spectrum ({ 1.0f, 1.0f });

    for (int i = 0; i < 50; ++i)
        display.spectrumArrived (source, spectrum.data(), 0.1f);

    const auto held = display.getTrace (1).values.getSample (0, 3);
    display.timerCallback (FftDisplay::repaintTimer);
    EXPECT_FALSE (display.needsRepainting());

    for (int tick = 0; tick < 50; ++tick)
        display.timerCallback (FftDisplay::decayTimer);

    EXPECT_FLOAT_EQ (display.getTrace (1).values.getSample (0, 3), held) << "1000 ms of hold";
    EXPECT_FALSE (display.needsRepainting());

    const auto step = std::exp (-2.2f * 0.02f / 0.2f);
    display.timerCallback (FftDisplay::decayTimer);
    EXPECT_NEAR (display.getTrace (1).values.getSample (0, 3), held * step, 1.0e-6f);
    EXPECT_TRUE (display.needsRepainting());
    display.timerCallback (FftDisplay::decayTimer);
    EXPECT_NEAR (display.getTrace (1).values.getSample (0, 3), held * step * step, 1.0e-6f);

    // A new spectrum restarts the hold.
    display.spectrumArrived (source, spectrum.data(), 0.02f);
    const auto restarted = display.getTrace (1).values.getSample (0, 3);
    display.timerCallback (FftDisplay::decayTimer);
    EXPECT_FLOAT_EQ (display.getTrace (1).values.getSample (0, 3), restarted);
}

TEST (FftDisplay, HidingTheViewStopsItsTimersAndItsSource)
{
    AudioBridge<float> bridge;
    bridge.prepare (48000.0, 4, channelList (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
    DryWetFftDisplayDataSource source (bridge);
    ReverbFftDisplayComponent view (source);
    auto& display = view.getTraceComponent();

    EXPECT_FALSE (bridge.isActive()) << "a view that was never shown does no work";
    EXPECT_FALSE (display.isTimerRunning (FftDisplay::repaintTimer));

    for (int round = 0; round < 2; ++round)
    {
        view.setVisible (true);
        EXPECT_TRUE (display.isListening());
        EXPECT_TRUE (bridge.isActive());
        EXPECT_TRUE (display.isTimerRunning (FftDisplay::repaintTimer));
        EXPECT_TRUE (display.isTimerRunning (FftDisplay::decayTimer));
        EXPECT_EQ (display.getTimerInterval (FftDisplay::repaintTimer), 33);
        EXPECT_EQ (display.getTimerInterval (FftDisplay::decayTimer), 20);

        view.setVisible (false);
        EXPECT_FALSE (display.isListening());
        EXPECT_FALSE (bridge.isActive());
        EXPECT_FALSE (display.isTimerRunning (FftDisplay::repaintTimer));
        EXPECT_FALSE (display.isTimerRunning (FftDisplay::decayTimer));
    }
}

TEST (ReverbFftTrace, PathThinsTheUpperBinsAndSinksSilenceBelowTheEdge)
{
    const FftDisplay::ScalingFunctions scaling (40.0f, 20000.0f, 1, -72.0f, -12.0f);
    SyntheticSpectrum silent ({ 0.0f });
    const auto path = ReverbFftTrace::createPath (400.0f, 100.0f, silent.data(), scaling);

    int points = 0;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo)
        {
            ++points;
            if (points <= 90)
            {
                EXPECT_FLOAT_EQ (it.y1, 103.0f) << "zero magnitude is 3 px below the bottom";
            }
        }

    // (-1, Y0), 64 single, 16 pair and 8 four-bin points, then the two closing corners.
    EXPECT_EQ (points, 1 + 64 + 16 + 8 + 2);
}

TEST (ReverbFftDisplay, GridAndLabelsBeforeAnySpectrumThenTheTraces)
{
    EXPECT_EQ (ReverbFftDisplayComponent::ForegroundComponent::frequencyText (100.0f), "100 Hz");
    EXPECT_EQ (ReverbFftDisplayComponent::ForegroundComponent::frequencyText (1000.0f), "1000 Hz");
    EXPECT_EQ (ReverbFftDisplayComponent::ForegroundComponent::frequencyText (10000.0f), "10 kHz");

    AudioBridge<float> bridge;
    bridge.prepare (48000.0, 4, channelList (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
    DryWetFftDisplayDataSource source (bridge);
    ReverbFftDisplayComponent view (source);
    view.setBounds (0, 0, 556, 147);
    view.setVisible (true);

    const auto& scaling = *view.getTraceComponent().getScaling();
    const auto x1k = ReverbFftDisplayComponent::gridX (scaling, 1000.0f, 556);
    const auto y24 = ReverbFftDisplayComponent::gridY (scaling, -24.0f, 147);
    const auto bg = view.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    const auto grey = juce::Colour (Palette::grey);

    const auto before = render (view);
    savePng (before, "spectrum_empty");
    EXPECT_TRUE (near (before.getPixelAt (x1k, 60), grey, 10)) << "decade line";
    EXPECT_TRUE (near (before.getPixelAt (200, y24), grey, 10)) << "level line";
    EXPECT_TRUE (near (before.getPixelAt (300, 100), bg, 10)) << "no trace yet";

    // A block of pink-ish noise on the inputs and a louder sine on the outputs.
    juce::Random random (3);
    for (int i = 0; i < 20; ++i)
        source.audioBlockArrived (bridge, Block (4, 960, [&] (int c, int s) { return c < 2 ? 0.05f * (random.nextFloat() - 0.5f) : 0.1f * sineAt (1000.0f, 48000.0, s + 960 * i); })
                                              .block());

    view.getTraceComponent().timerCallback (FftDisplay::repaintTimer);
    const auto after = render (view);
    savePng (after, "spectrum_noise_and_sine");

    // The output's 1 kHz peak rises high above the grid's -24 dB line at the 1 kHz line.
    int blueRows = 0;
    for (int y = 12; y < y24; ++y)
        blueRows += after.getPixelAt (x1k, y).getBlue() > after.getPixelAt (x1k, y).getRed() + 40 ? 1 : 0;
    EXPECT_GT (blueRows, 3);
}
