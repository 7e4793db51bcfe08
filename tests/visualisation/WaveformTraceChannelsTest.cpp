/*
 * Renders a display with a single trace for each case of a table and looks for drawn pixels. Each
 * case sets up its own bridge and source, feeds one second of sine to all channels, paints onto
 * black and saves the picture. A trace without channels may draw only around the centre line,
 * while the one with channels has to fill up to full scale.
 */
#include "VisualisationTestSupport.h"
#include "visualisation/spectrum/FftTraces.h"
#include "visualisation/waveform/WaveformDisplayComponent.h"

#include <memory>

// A waveform trace whose direction has no channel on the bridge (an input trace without inputs,
// an output trace without outputs) draws the centre line, whatever the other channels carry.
TEST (WaveformTraceChannels, ATraceOverNoChannelsStaysOnTheCentreLine)
{
    using namespace vistest;
    using Make = std::function<WaveformDisplayComponent::Trace*(AudioBridge<float>&)>;
    // Factories instead of finished traces, because a trace is constructed on a bridge and each
    // case has its own.
    const Make input = [] (AudioBridge<float>& b) { return new FftDryTrace (b, juce::Colours::white, juce::Colours::white, 1.5f, -65.0f, 6.0f); };
    const Make output = [] (AudioBridge<float>& b) { return new FftWetTrace (b, juce::Colours::white, juce::Colours::white, 1.5f, -65.0f, 6.0f); };

    struct Case
    {
        const char* name;
        juce::AudioChannelSet in, out;
        Make trace;
        bool hasChannels;
    };

    const Case cases[] {
        { "input trace, no inputs", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), input, false },
        { "output trace, no outputs", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled(), output, false },
        { "input trace, stereo inputs", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), input, true },
    };

    const int w = 300, h = 100, centre = h / 2;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto infos = channelList (c.in, c.out);
        // Counted before the list is moved into the bridge.
        const auto n = (int) infos.size();
        AudioBridge<float> bridge;
        bridge.prepare (48000.0, n, std::move (infos));
        SegmentedWaveformDataSource source (bridge, 0.01f, 3.0f);
        // The source is prepared and fed directly, so the audio reaches it whether or not the
        // display has registered with it.
        source.prepare (48000.0, n);
        WaveformDisplayComponent display (&source, { c.trace (bridge) });
        display.setSize (w, h);

        // One second of a full-scale sine on every bridge channel.
        for (int block = 0; block < 50; ++block)
            source.audioBlockArrived (bridge, Block (n, 960, [block] (int, int s) { return sineAt (220.0f, 48000.0, block * 960 + s); }).block());

        juce::Image image (juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            display.paintEntireComponent (g, true);
        }
        savePng (image, juce::File::createLegalFileName (c.name));

        // Black has brightness 0 and the traces are white; the threshold ignores faint antialiased
        // edges.
        const auto ink = [&] (int x, int y) { return image.getPixelAt (x, y).getBrightness() > 0.2f; };
        EXPECT_TRUE (ink (w - 10, centre)) << "the trace is drawn";

        // The newest second spans the right third of the picture.
        const auto fullScale = juce::roundToInt (h / 2.0f - 65.0f / 71.0f * h / 2.0f);
        // Full scale is at 50 - 65 / 71 * 50, about 4.2, so the pixel tested is at y 6, just
        // inside the envelope.
        EXPECT_EQ (ink (w - 10, fullScale + 2), c.hasChannels) << "the envelope's inside reaches full scale";

        if (c.hasChannels)
            continue;

        // Rows 48 to 52 may hold the line; every other pixel has to stay dark.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::abs (y - centre) > 2)
                {
                    ASSERT_FALSE (ink (x, y)) << "off the centre line at (" << x << ", " << y << ")";
                }
    }
}
