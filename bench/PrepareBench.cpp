// The block right after prepareToPlay against an ordinary block, through the processor, in
// 512-sample blocks at 44.1, 48, 96 and 192 kHz, stereo and 7.1.4: hosts prepare at every start
// of playback, so the first block must fit the same budget. prepareToPlay itself, where the
// work went, is measured alongside. The table at the end sets each against the ordinary block.

#include "BlockRatioReporter.h"
#include "processor/PluginProcessor.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 512;

juce::AudioChannelSet layoutFor (int channels)
{
    return channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::create7point1point4();
}

// A processor on the layout, its input noise and the buffer it processes in place.
struct Rig
{
    explicit Rig (int channels)
        : input (channels, blockSize), buffer (channels, blockSize)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (layoutFor (channels));
        layout.outputBuses.add (layoutFor (channels));
        processor.setBusesLayout (layout);

        juce::Random random (7);

        for (int c = 0; c < channels; ++c)
            for (int s = 0; s < blockSize; ++s)
                input.setSample (c, s, (random.nextFloat() - 0.5f) * 0.1f);
    }

    void process()
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            std::memcpy (buffer.getWritePointer (c), input.getReadPointer (c), sizeof (float) * blockSize);

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    TzSurroundReverbAudioProcessor processor;
    juce::AudioBuffer<float> input, buffer;
    juce::MidiBuffer midi;
};

void NormalBlock (benchmark::State& state)
{
    Rig rig ((int) state.range (1));
    rig.processor.prepareToPlay ((double) state.range (0), blockSize);

    // Past the start, with the tail built up.
    for (int i = 0; i < 400; ++i)
        rig.process();

    for (auto _ : state)
        rig.process();
}

void FirstBlock (benchmark::State& state)
{
    Rig rig ((int) state.range (1));
    const auto rate = (double) state.range (0);

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.processor.prepareToPlay (rate, blockSize);
        state.ResumeTiming();

        rig.process();
    }
}

void PrepareToPlay (benchmark::State& state)
{
    Rig rig ((int) state.range (1));
    const auto rate = (double) state.range (0);

    for (auto _ : state)
        rig.processor.prepareToPlay (rate, blockSize);
}

void cases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "channels" });

    for (const auto channels : { 2, 12 })
        for (const auto rate : { 44100, 48000, 96000, 192000 })
            b->Args ({ rate, channels });

    b->UseRealTime()->Unit (benchmark::kMicrosecond);
}
} // namespace

BENCHMARK (NormalBlock)->Apply (cases);
// Every iteration prepares once (not timed): a fixed count keeps the run short.
BENCHMARK (FirstBlock)->Apply (cases)->Iterations (40);
BENCHMARK (PrepareToPlay)->Apply (cases)->Iterations (10);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    bench::BlockRatioReporter reporter ("NormalBlock", { "FirstBlock", "PrepareToPlay" });
    return bench::runWithReporter (argc, argv, {}, &reporter);
}
