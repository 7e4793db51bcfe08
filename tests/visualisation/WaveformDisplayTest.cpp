/*
 * Follows audio from sample blocks to waveform pixels. A source cuts blocks into segments of fixed
 * length and keeps each channel's range, an iterator walks those segments across a time window,
 * and traces turn the values into heights on a decibel scale. The source tests feed a ramp
 * straight into processBlock, so the range of a segment names the samples that went into it. The
 * display tests build views or traces on a prepared bridge and check listeners, channel ranges and
 * finally rendered pixels. Sources and views register with the bridge, so it is declared before
 * them and destroyed after them.
 */
#include "VisualisationTestSupport.h"
#include "visualisation/spectrum/FftTraces.h"
#include "visualisation/waveform/ReverbWaveformDisplayComponent.h"

namespace
{
using namespace vistest;

// Counts notifications, so a test can tell a block that completed segments from one that only
// added to the pending fragment.
struct ChangeCounter : SegmentedWaveformDataSource::Listener
{
    void segmentsChanged (SegmentedWaveformDataSource&) override { ++count; }
    int count = 0;
};

// The view's source on a bridge, prepared directly.
struct SourceFixture
{
    // Segments of 0.01 seconds in a window of 3 seconds: 480 samples each at the default 48 kHz.
    explicit SourceFixture (double rate = 48000.0, int channels = 2) : source (bridge, 0.01f, 3.0f)
    {
        // The first listener makes the source register with the bridge and take its settings, so
        // the direct prepare comes last and its rate and channel count stand.
        source.addListener (&counter);
        source.prepare (rate, channels);
    }

    // Members are destroyed in reverse order, the counter before the source, so it has to be
    // unregistered here while both still exist.
    ~SourceFixture() { source.removeListener (&counter); }

    // The range of entry `age` segments back from the newest.
    juce::Range<float> segment (int age, int channel = 0) const
    {
        const auto& segments = source.getSegments();
        // getCurrentSegment() is the entry to be filled next, so the newest complete one lies just
        // before it. Adding the size keeps the index in range across the wrap: with 301 entries,
        // current 0 and age 0, -1 % 301 is -1, which becomes entry 300.
        const auto index = ((source.getCurrentSegment() - age - 1) % segments.size() + segments.size()) % segments.size();
        return segments.getReference (index)[channel];
    }

    // Declared before the source, which is constructed on it.
    AudioBridge<float> bridge;
    SegmentedWaveformDataSource source;
    ChangeCounter counter;
};

// Samples counting up from `start`, so a segment's range tells which samples it covered.
Block ramp (int channels, int numSamples, int start)
{
    // Channels other than 0 are negated, so a mix-up of channels shows: samples 480 to 959 give
    // 480..959 on channel 0 and -959..-480 on channel 1. Whole numbers of this size are exact in a
    // float, so the ranges can be compared for equality.
    return Block (channels, numSamples, [start] (int c, int s) { return (float) (start + s) * (c == 0 ? 1.0f : -1.0f); });
}
} // namespace

TEST (SegmentedWaveformSource, SegmentsOf480SamplesAt48kHzAcrossBlockEdges)
{
    SourceFixture f;
    // 3 seconds divide into 300 segments of 0.01; the ring holds one entry more than that.
    EXPECT_EQ (f.source.getNumSegments(), 300);
    EXPECT_EQ (f.source.getSegments().size(), 301);
    EXPECT_EQ (f.source.getSamplesPerSegment(), 480);

    // Registering and preparing may already have notified, so the counts are taken relative to
    // this point.
    const auto changes = f.counter.count;
    f.source.processBlock (ramp (2, 1000, 0).block());
    EXPECT_EQ (f.counter.count, changes + 1) << "one notification per block";
    // 1000 samples are two segments of 480 and a remainder of 40.
    EXPECT_EQ (f.source.getNumPendingSamples(), 40);
    EXPECT_EQ (f.segment (1), juce::Range<float> (0.0f, 479.0f));
    EXPECT_EQ (f.segment (0), juce::Range<float> (480.0f, 959.0f));
    EXPECT_EQ (f.segment (0, 1), juce::Range<float> (-959.0f, -480.0f));

    // The next block completes the third segment with its first 440 samples.
    f.source.processBlock (ramp (2, 500, 1000).block());
    EXPECT_EQ (f.segment (0), juce::Range<float> (960.0f, 1439.0f));
    EXPECT_EQ (f.segment (0, 1), juce::Range<float> (-1439.0f, -960.0f));
    // 40 pending and 500 new samples, less the 480 of the completed segment.
    EXPECT_EQ (f.source.getNumPendingSamples(), 60);

    // A short block only fills the fragment.
    f.source.processBlock (ramp (2, 100, 1500).block());
    EXPECT_EQ (f.source.getNumPendingSamples(), 160);
    // Still two: the last block completed no segment, so it sent no notification.
    EXPECT_EQ (f.counter.count, changes + 2);
}

TEST (SegmentedWaveformSource, APrepareDropsThePendingFragment)
{
    // 22.05 kHz: 221 ring samples per segment, 220 in a segment. Every block size, from a ring
    // left at any fill by the rate before, cuts the audio into whole 220-sample segments.
    for (const auto previousRate : { 48000.0, 22080.0, 22050.0 })
    {
        SourceFixture f (previousRate);
        // 219 samples fall short of a segment at each of the previous rates, so there is a
        // fragment to drop when the rate changes.
        f.source.processBlock (ramp (2, 219, 0).block());
        f.source.prepare (22050.0, 2);
        EXPECT_EQ (f.source.getSamplesPerSegment(), 220);
        EXPECT_EQ (f.source.getNumPendingSamples(), 0) << previousRate;

        // The sizes lie around one and two segments, where an error of one sample would show. A
        // round is 2548 samples, 128 more than a multiple of 220, so each round meets the segment
        // edges at other offsets.
        int total = 0, sizes[] = { 1, 219, 220, 221, 439, 441, 7, 1000 };
        for (int round = 0; round < 3; ++round)
            for (const auto n : sizes)
            {
                // The ramp goes on from the last block's end, so sample values equal positions
                // since the prepare.
                f.source.processBlock (ramp (2, n, total).block());
                total += n;
                ASSERT_LT (f.source.getNumPendingSamples(), 220);
                ASSERT_EQ (f.source.getNumPendingSamples(), total % 220) << previousRate;
            }

        // Integer division drops the fragment: the total of 7644 gives 34 whole segments, 7480
        // samples, so the newest segment covers 7260 to 7479.
        const auto newest = (total / 220) * 220;
        EXPECT_EQ (f.segment (0), juce::Range<float> ((float) newest - 220.0f, (float) newest - 1.0f)) << previousRate;
    }
}

TEST (SegmentedWaveformSource, ResetFillsEveryEntryWithNaNAndSilenceCompletesNothing)
{
    SourceFixture f (44100.0, 3);
    EXPECT_EQ (f.source.getSamplesPerSegment(), 441);
    // Leaves four complete segments and 236 pending samples for the reset to clear.
    f.source.processBlock (ramp (3, 2000, 0).block());
    f.source.reset();

    for (const auto& entry : f.source.getSegments())
    {
        ASSERT_EQ (entry.size(), 3);
        // NaN is unequal even to itself, so the entries can't be compared with an expected range.
        EXPECT_TRUE (std::isnan (entry[0].getStart()) && std::isnan (entry[2].getEnd()));
    }

    const auto current = f.source.getCurrentSegment();
    const auto changes = f.counter.count;
    // Counted like audio, this second of silence would complete 100 segments; neither the position
    // nor the notification count may move.
    f.source.silenceArrived (f.bridge, 44100);
    EXPECT_EQ (f.source.getCurrentSegment(), current);
    EXPECT_EQ (f.counter.count, changes);
}

TEST (SegmentedWaveformSource, ListensToTheBridgeWhileItHasListenersAndPreparesFromIt)
{
    AudioBridge<float> bridge;
    // Two inputs and two outputs make the four channels. The source is not prepared by hand here:
    // it takes them and the rate from the bridge when its first listener arrives, hence 96000 *
    // 0.01 = 960 samples.
    bridge.prepare (96000.0, 4, channelList (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
    SegmentedWaveformDataSource source (bridge, 0.01f, 3.0f);
    ChangeCounter a, b;

    source.addListener (&a);
    source.addListener (&b);
    EXPECT_TRUE (bridge.isActive());
    EXPECT_EQ (source.getSamplesPerSegment(), 960);
    EXPECT_EQ (source.getNumChannels(), 4);
    // One listener remains, so the source has to stay on the bridge; it leaves with the last one.
    source.removeListener (&a);
    EXPECT_TRUE (bridge.isActive());
    source.removeListener (&b);
    EXPECT_FALSE (bridge.isActive());
}

TEST (WaveformDisplay, IteratorWalks300SegmentsFromTheLeftToTheRightEdge)
{
    SourceFixture f;
    ReverbWaveformDisplayComponent view (f.source, f.bridge);
    // 300 points have 299 gaps between them, and 299 * 0.01 is 2.99 seconds.
    const auto window = view.getWaveform().getWindowSeconds();
    EXPECT_FLOAT_EQ (window, 2.99f);

    WaveformDisplayComponent::SegmentIterator it (f.source, window);
    EXPECT_EQ (it.getNumSteps(), 300) << "299 segments back in single precision, and the newest";

    std::vector<float> positions;
    while (it.next())
        positions.push_back (it.getPosition());

    // Stops the test here on a wrong count, before the vector is indexed below.
    ASSERT_EQ (positions.size(), 300u);
    EXPECT_FLOAT_EQ (positions.front(), 0.0f);
    EXPECT_FLOAT_EQ (positions.back(), 1.0f);
    EXPECT_NEAR (positions[1] - positions[0], 0.01f / 2.99f, 1.0e-6f);
}

TEST (WaveformDisplay, AmplitudeScaleFromTheFloorAtTheCentreToTheTopAtTheEdges)
{
    const WaveformDisplayComponent::ScalableLogAudioTrace trace ({}, {}, 1.5f, -65.0f, 6.0f);
    // Each half of this height is 71 pixels for the 71 dB from -65 to +6, one pixel per dB. Full
    // scale is 0 dB, 65 above the floor, so it lies 71 - 65 = 6 pixels from the top.
    const auto h = 142.0f;
    const auto fullScale = h / 2.0f - 65.0f / 71.0f * h / 2.0f;

    struct Case
    {
        float value, y;
    };

    // Whatever is at or below the floor lands on the centre: zero, -65 dB itself and 1.0e-5, which
    // is -100 dB. 10 to the power 0.3 is +6 dB and reaches the edge, at y 0 when positive and 142
    // when negative.
    for (const auto& c : { Case { 0.0f, 71.0f }, Case { std::pow (10.0f, -65.0f / 20.0f), 71.0f }, Case { 1.0e-5f, 71.0f },
                           Case { -1.0e-5f, 71.0f }, Case { std::numeric_limits<float>::quiet_NaN(), 71.0f }, Case { 1.0f, fullScale },
                           Case { -1.0f, h - fullScale }, Case { std::pow (10.0f, 0.3f), 0.0f }, Case { -std::pow (10.0f, 0.3f), h } })
    {
        EXPECT_NEAR (trace.valueToY (c.value, h), c.y, 0.01f) << c.value;

        // The trace has to put NaN, the value of a segment after a reset, on the centre; the
        // background grid is compared for real numbers only.
        if (! std::isnan (c.value))
        {
            EXPECT_NEAR (ReverbWaveformDisplayComponent::gridY (c.value, h), c.y, 0.01f) << "background, " << c.value;
        }
    }
}

TEST (WaveformDisplay, TracesTakeTheirChannelsFromTheDirections)
{
    AudioBridge<float> bridge;
    bridge.prepare (48000.0, 8, channelList (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1()));
    FftDryTrace dry (bridge, {}, {}, 1.5f, -65.0f, 6.0f);
    FftWetTrace wet (bridge, {}, {}, 1.5f, -65.0f, 6.0f);

    EXPECT_EQ (std::pair (dry.firstChannel, dry.lastChannel), std::pair (0, 1));
    EXPECT_EQ (std::pair (wet.firstChannel, wet.lastChannel), std::pair (2, 7));
    EXPECT_TRUE (bridge.isActive()) << "the traces stay registered";

    const auto fiveOne = channelList (juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1());
    // Calls the callback directly instead of preparing the bridge again. Six inputs now come
    // before six outputs, so the wet range moves as well as grows.
    static_cast<AudioBridge<float>::Listener&> (wet).bridgeConfigurationChanged (bridge, 48000.0, 12, 144000, fiveOne);
    static_cast<AudioBridge<float>::Listener&> (dry).bridgeConfigurationChanged (bridge, 48000.0, 12, 144000, fiveOne);
    EXPECT_EQ (std::pair (dry.firstChannel, dry.lastChannel), std::pair (0, 5));
    EXPECT_EQ (std::pair (wet.firstChannel, wet.lastChannel), std::pair (6, 11));
    EXPECT_TRUE (wet.needsRedraw());
}

TEST (WaveformDisplay, HidingTheViewStopsItsTimerAndItsSource)
{
    AudioBridge<float> bridge;
    bridge.prepare (48000.0, 4, channelList (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
    SegmentedWaveformDataSource source (bridge, 0.01f, 3.0f);
    {
        ReverbWaveformDisplayComponent view (source, bridge);
        // Building the view does not register it with the source; showing it does.
        EXPECT_EQ (source.getNumListeners(), 0);

        view.setVisible (true);
        EXPECT_EQ (source.getNumListeners(), 1);
        // 33 ms is about 30 ticks a second.
        EXPECT_EQ (view.getWaveform().getTimerInterval(), 33);

        view.setVisible (false);
        EXPECT_EQ (source.getNumListeners(), 0);
        EXPECT_FALSE (view.getWaveform().isTimerRunning());
        EXPECT_TRUE (bridge.isActive()) << "the traces keep the bridge running";
    }
    // Destroying the view took its traces, the last listeners, off the bridge.
    EXPECT_FALSE (bridge.isActive());
}

TEST (WaveformDisplay, RendersEnvelopesOnTheCentreLineAfterAResetThenTheNewSegments)
{
    AudioBridge<float> bridge;
    const auto infos = channelList (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
    bridge.prepare (48000.0, 4, Infos (infos));
    SegmentedWaveformDataSource source (bridge, 0.01f, 3.0f);
    ReverbWaveformDisplayComponent view (source, bridge);
    view.setBounds (0, 0, 556, 147);
    view.setVisible (true);
    EXPECT_EQ (view.getForeground().getRangeText(), "-65.0 dB to +6.0 dB");

    // Right after the reset every point of both traces lies on the centre line.
    const auto empty = render (view);
    savePng (empty, "waveform_reset");
    const auto bg = view.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    const auto centre = 147 / 2;
    // Scans the middle column, leaving out two pixels around the centre and the neighbourhood of
    // the full-scale lines, which the background draws in any case.
    for (int y = 5; y < 130; ++y)
        if (std::abs (y - centre) > 2 && std::abs ((float) y - ReverbWaveformDisplayComponent::gridY (1.0f, 147.0f)) > 1.5f
            && std::abs ((float) y - ReverbWaveformDisplayComponent::gridY (-1.0f, 147.0f)) > 1.5f)
        {
            ASSERT_TRUE (near (empty.getPixelAt (278, y), bg, 3)) << y;
        }
    EXPECT_FALSE (near (empty.getPixelAt (278, centre), bg, 3));

    // One second: a full-scale input and a quiet decaying output. The newest segments are at
    // the right edge; full scale reaches the upper full-scale line.
    const auto fullScaleY = ReverbWaveformDisplayComponent::gridY (1.0f, 147.0f);
    // 50 blocks of 960 samples are 48000, one second or 100 segments.
    for (int block = 0; block < 50; ++block)
        view.getWaveform().segmentsChanged (source), source.processBlock (Block (4, 960, [&] (int c, int s) {
                                                                              const auto t = (float) (block * 960 + s) / 48000.0f;
                                                                              // A period is about 218 samples, so each 480-sample
                                                                              // segment holds two whole cycles and its range comes
                                                                              // close to both peaks.
                                                                              const auto sine = sineAt (220.0f, 48000.0, block * 960 + s);
                                                                              // Channels 0 and 1 are the inputs. The outputs fall
                                                                              // from about -10 dB to about -37 dB, which stays
                                                                              // above the -65 dB floor.
                                                                              return c < 2 ? sine : 0.3f * std::exp (-3.0f * t) * sine;
                                                                          }).block());

    // No message loop runs during the test, so the timer's work is done by hand.
    view.getWaveform().timerCallback();
    EXPECT_FALSE (view.getWaveform().needsRepainting());
    const auto filled = render (view);
    savePng (filled, "waveform_one_second");

    const auto x = 520;
    // Compared with the empty picture rather than the background colour, because a grid line
    // already lies on this row.
    EXPECT_FALSE (near (filled.getPixelAt (x, juce::roundToInt (fullScaleY)), empty.getPixelAt (x, juce::roundToInt (fullScaleY)), 3));
    EXPECT_TRUE (near (filled.getPixelAt (x, juce::roundToInt (fullScaleY) - 3), empty.getPixelAt (x, juce::roundToInt (fullScaleY) - 3), 3))
        << "nothing above full scale";
    // Near the left edge the time is more than two seconds back, before the one second of audio
    // began.
    EXPECT_TRUE (near (filled.getPixelAt (100, 30), empty.getPixelAt (100, 30), 3)) << "older than the audio: still on the centre line";
}
