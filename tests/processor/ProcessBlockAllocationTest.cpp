// The audio callback must not allocate, in any block: prepareToPlay and a layout change have
// done all of it. This binary replaces the global allocator (operator new and the C allocator)
// to count the allocations of a thread.
#include "ProcessorTestSupport.h"

#include "foundation/Constants.h"
#include "tests/support/CountAllocations.h"
#include "visualisation/spectrum/DryWetFftDisplayDataSource.h"
#include "visualisation/meters/PeakMeterDataSourceListener.h"
#include "visualisation/meters/PeakMeterDataSourceSingle.h"
#include "visualisation/waveform/SegmentedWaveformDataSource.h"

#include <cstdlib>
#include <thread>

namespace
{
using namespace proctest;

// Empty callbacks, so a registered listener adds no work or allocation of its own. Being
// registered is what counts: the bridge takes blocks only while something listens.
struct SilentListener : AudioBridge<float>::Listener
{
    void audioBlockArrived (const AudioBridge<float>&, const juce::dsp::AudioBlock<const float>&) override {}
    void silenceArrived (const AudioBridge<float>&, int) override {}
    void bridgeConfigurationChanged (const AudioBridge<float>&, double, int, int, const std::vector<AudioBridgeChannelInfo>&) override {}
};

// Every analysis an open editor runs: a meter per channel of the largest layouts, the spectrum
// and the waveform, each with a watcher, so the bridge is active as with the editor shown.
struct AnalysisListeners : PeakMeterDataSourceListener, FftDisplayDataSource::Listener, SegmentedWaveformDataSource::Listener
{
    // The spectrum and the waveform are built from the member reference, not from the argument, so
    // bridge has to stay declared before them: members are initialised in the order of their
    // declaration.
    explicit AnalysisListeners (AudioBridge<float>& bridgeToWatch) : bridge (bridgeToWatch), spectrum (bridge), waveform (bridge, 0.01f, 3.0f)
    {
        // The bridge carries the inputs followed by the outputs. With 7.1.4 on both sides that is
        // 12 + 12 channels, so the indices 0 to 23 cover the whole width; narrower layouts leave
        // the upper meters without a channel.
        for (int i = 0; i < 24; ++i)
            meters.push_back (std::make_unique<PeakMeterDataSourceSingle> (&bridge, PeakMeterDataSource::Settings {}, 1, i));

        for (auto& m : meters)
            m->addListener (this);

        spectrum.addListener (this);
        waveform.addListener (this);
    }

    // The body of a destructor runs before the members are destroyed, so the sources still exist
    // while this object takes itself off their listener lists.
    ~AnalysisListeners() override
    {
        waveform.removeListener (this);
        spectrum.removeListener (this);

        for (auto& m : meters)
            m->removeListener (this);
    }

    void levelsChanged (PeakMeterDataSource&, const PeakMeterDataSource::Levels&) override {}
    void spectrumArrived (FftDisplayDataSource&, const FftDisplayDataSource::SpectrumData&, float) override {}
    void segmentsChanged (SegmentedWaveformDataSource&) override {}

    AudioBridge<float>& bridge;
    std::vector<std::unique_ptr<PeakMeterDataSourceSingle>> meters;
    DryWetFftDisplayDataSource spectrum;
    SegmentedWaveformDataSource waveform;
};

using test_support::countAllocations;
} // namespace

// The test below expects zero, which a counter that sees nothing would deliver as well. This one
// shows that each route to the heap is counted.
TEST (ProcessBlockAllocation, TheCounterSeesAllocations)
{
    // C++ lets the optimiser drop a new and delete pair whose result is unused. Storing the
    // pointer outside the lambda gives the allocation a visible use.
    auto& sink = test_support::allocationSink;
    EXPECT_GT (countAllocations ([&] { std::unique_ptr<int> p (new int (3)); sink = p.get(); }), 0);
    EXPECT_GT (countAllocations ([&] { auto* m = std::malloc (16); sink = m; std::free (m); }), 0);
    // JUCE's heap block takes its memory from the C allocator, and the audio buffer is built on
    // it, so counting operator new alone would miss both.
    EXPECT_GT (countAllocations ([&] { juce::HeapBlock<float> block (100); sink = block.get(); }), 0);
    EXPECT_GT (countAllocations ([&] { juce::AudioBuffer<float> buffer (2, 64); sink = buffer.getWritePointer (0); }), 0);
}

TEST (ProcessBlockAllocation, NoBlockAllocatesInAnyLayoutOrSizeTheFirstIncluded)
{
    TzSurroundReverbAudioProcessor processor;
    MessageRecorder messages (processor);
    SilentListener listener;
    processor.audioBridge.addListener (&listener);
    // Declared after the processor, therefore destroyed before it: the sources can still detach
    // from a living bridge.
    AnalysisListeners analysis (processor.audioBridge);
    ASSERT_TRUE (processor.audioBridge.isActive());
    auto* bypass = hostParameter (processor, ParameterIDs::bypass);

    // Sizes on and next to powers of two, up to the 4096 samples of the storage. With 1 as the
    // prepared size, nearly all of them are longer than the host announced.
    const int blockSizes[] = { 1, 2, 3, 5, 16, 17, 63, 64, 100, 128, 255, 256, 511, 512, 1000, 1024, 2047, 2048, 3000, 4095, 4096 };
    const int preparedSizes[] = { 1, 512, 4096 };

    struct Failure
    {
        juce::String what;
        long allocations;
    };
    // Written by the audio thread alone and read here only after the join, so it needs no lock.
    std::vector<Failure> failures;
    failures.reserve (1000);
    int blocksCounted = 0;

    // The host's audio thread; the message thread (this one) does nothing meanwhile, so the
    // bridge's timer does not run either.
    std::thread audio ([&] {
        for (const auto& layout : allSupportedLayouts())
        {
            // A refused layout is recorded as a failure with 0 allocations; otherwise it would
            // drop out of the test unnoticed.
            if (! processor.setBusesLayout (busesLayout (layout)))
            {
                failures.push_back ({ "layout refused: " + layout.describe(), 0 });
                continue;
            }

            const auto numChannels = layout.numBufferChannels();
            // One block of memory serves the whole layout. The buffers below only refer to its
            // first samples, and processing is in place, so later blocks read what earlier ones
            // wrote.
            auto storage = noise (numChannels, 4096, 17);
            juce::MidiBuffer midi;
            midi.ensureSize (64);

            // Work put off until the first callback would show up here. Buffer and MIDI exist
            // before the counting starts, so only processBlock is measured.
            const auto countFirstBlock = [&] (int size, const juce::String& after) {
                juce::AudioBuffer<float> first (storage.getArrayOfWritePointers(), numChannels, size);
                const auto counted = countAllocations ([&] { processor.processBlock (first, midi); });
                ++blocksCounted;

                if (counted != 0)
                    failures.push_back ({ layout.describe() + ", first block after " + after, counted });
            };

            // For the first layout this test has not called prepareToPlay yet; for the later ones
            // the last call was for 4096.
            countFirstBlock (512, "the layout change");

            for (const auto prepared : preparedSizes)
            {
                processor.prepareToPlay (48000.0, prepared);
                countFirstBlock (prepared, "prepareToPlay (48000, " + juce::String (prepared) + ")");

                for (const bool bypassed : { false, true })
                {
                    // The change itself is not counted, but the block that first meets it is. The
                    // value stays on after the inner loops, so the empty block that follows runs
                    // bypassed.
                    bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

                    for (const auto size : blockSizes)
                    {
                        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), numChannels, size);
                        const auto counted = countAllocations ([&] { processor.processBlock (block, midi); });
                        ++blocksCounted;

                        if (counted != 0)
                            failures.push_back ({ layout.describe() + ", prepared for " + juce::String (prepared)
                                                      + ", block of " + juce::String (size)
                                                      + (bypassed ? ", bypassed" : ""),
                                                  counted });
                    }
                }

                // Empty blocks too.
                juce::AudioBuffer<float> empty (storage.getArrayOfWritePointers(), numChannels, 0);
                const auto counted = countAllocations ([&] { processor.processBlock (empty, midi); });

                if (counted != 0)
                    failures.push_back ({ layout.describe() + ", empty block", counted });
            }
        }
    });
    audio.join();

    for (const auto& failure : failures)
        ADD_FAILURE() << failure.what << ": " << failure.allocations << " allocations";

    // A layout adds 1 + 3 x (1 + 2 x 21) = 130 blocks, so the bound needs at least 8 accepted
    // layouts and catches a loop that ran over too few.
    EXPECT_GT (blocksCounted, 1000);
    // The listener is declared after the processor and is destroyed before it, so it must leave
    // the bridge here.
    processor.audioBridge.removeListener (&listener);
}
