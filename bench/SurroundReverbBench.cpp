// Cost of the whole engine (SurroundReverb<float>) at 48 kHz in 512-sample blocks with noise
// input, on the 7.0.4 engine layout (7.1.4 without LFE, 11 channels), stereo and mono, static
// and under automation ("size" every block, the spatial balance and a shelf frequency swept),
// against juce::dsp::Reverb on stereo measured in the same run. Before the runs it prints the
// heap the engine holds after construction and after a prepare at 48 and 96 kHz.

#include "BenchSupport.h"
#include "dsp/SurroundReverb.h"
#include "foundation/Constants.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

namespace
{
using bench::blockSize;
using bench::Bundle;
using bench::sampleRate;
constexpr int noiseLength = 48000;

juce::AudioChannelSet layoutFor (int channels)
{
    if (channels == 1)
        return juce::AudioChannelSet::mono();

    if (channels == 2)
        return juce::AudioChannelSet::stereo();

    auto set = juce::AudioChannelSet::create7point1point4();
    set.removeChannel (juce::AudioChannelSet::LFE);
    return set;
}

// A second of noise; each block takes the next 512 frames of it.
struct NoiseSource
{
    explicit NoiseSource (int channels) : noise (channels, noiseLength), block (channels, blockSize)
    {
        juce::Random random (7);

        for (int c = 0; c < channels; ++c)
            for (int s = 0; s < noiseLength; ++s)
                noise.setSample (c, s, (random.nextFloat() - 0.5f) * 0.1f);
    }

    juce::AudioBuffer<float>& next()
    {
        for (int c = 0; c < noise.getNumChannels(); ++c)
            block.copyFrom (c, 0, noise, c, position, blockSize);

        position = position + 2 * blockSize > noiseLength ? 0 : position + blockSize;
        return block;
    }

    juce::AudioBuffer<float> noise, block;
    int position = 0;
};

// Moves through the ranges so every block brings new targets.
struct Automation
{
    explicit Automation (Bundle& b)
        : size (b[ParameterIDs::size]),
          frontBack (b[ParameterIDs::spatialBalanceFrontBack]),
          leftRight (b[ParameterIDs::spatialBalanceLeftRight]),
          shelfFrequency (b[ParameterIDs::highEQFreqInHz])
    {
    }

    void step()
    {
        phase = phase + 0.01f >= 1.0f ? 0.0f : phase + 0.01f;
        size.setValue (0.2f + 0.6f * phase);
        frontBack.setValue (-0.8f + 1.6f * phase);
        leftRight.setValue (0.8f - 1.6f * phase);
        shelfFrequency.setValue (500.0f + 8000.0f * phase);
    }

    ppf::ParameterFloat& size;
    ppf::ParameterFloat& frontBack;
    ppf::ParameterFloat& leftRight;
    ppf::ParameterFloat& shelfFrequency;
    float phase = 0.0f;
};

void JuceReverbStereo (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    juce::dsp::Reverb reverb;
    reverb.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    NoiseSource source (2);

    for (auto _ : state)
    {
        juce::dsp::AudioBlock<float> block (source.next());
        reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (block.getChannelPointer (0));
    }

    state.counters["channels"] = 2;
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void Engine (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto channels = (int) state.range (0);
    const auto automated = state.range (1) != 0;

    Bundle b;
    SurroundReverb<float> engine (b.bundle);
    engine.setRandomSeed (1);
    engine.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels }, layoutFor (channels));
    Automation automation (b);
    NoiseSource source (channels);

    for (auto _ : state)
    {
        if (automated)
            automation.step();

        juce::dsp::AudioBlock<float> block (source.next());
        engine.process (block);
        benchmark::DoNotOptimize (block.getChannelPointer (0));
    }

    state.counters["channels"] = channels;
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// The early-reflection stage alone (input delay, both banks and their diffusion), as the engine
// runs it.
void EarlyReflections (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto channels = (int) state.range (0);
    const auto automated = state.range (1) != 0;

    Bundle b;
    EarlyReflectionStage stage (b.bundle);
    stage.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels }, layoutFor (channels));
    Automation automation (b);
    NoiseSource source (channels);
    juce::AudioBuffer<float> wet (channels, blockSize);

    for (auto _ : state)
    {
        if (automated)
            automation.step();

        juce::dsp::AudioBlock<float> dry (source.next()), wetBlock (wet);
        wetBlock.clear();
        stage.updateIfChanged();
        stage.process (dry, wetBlock);
        benchmark::DoNotOptimize (wet.getReadPointer (0));
    }

    state.counters["channels"] = channels;
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Bytes in use on the heap (small blocks and mapped ones).
size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void printMemory()
{
    std::printf ("Heap held by the engine (MiB):\n");
    std::printf ("  %-10s %18s %18s %18s\n", "layout", "after construction", "prepared 48 kHz", "prepared 96 kHz");

    for (const auto channels : { 11, 2, 1 })
    {
        double figures[3] {};

        for (int i = 0; i < 2; ++i)
        {
            Bundle b;
            const auto before = heapInUse();
            auto engine = std::make_unique<SurroundReverb<float>> (b.bundle);
            const auto constructed = heapInUse();
            engine->prepare ({ i == 0 ? 48000.0 : 96000.0, (juce::uint32) blockSize, (juce::uint32) channels }, layoutFor (channels));
            const auto prepared = heapInUse();

            figures[0] = (double) (constructed - before) / (1024.0 * 1024.0);
            figures[i + 1] = (double) (prepared - before) / (1024.0 * 1024.0);
        }

        std::printf ("  %-10s %18.2f %18.2f %18.2f\n", channels == 11 ? "7.0.4" : (channels == 2 ? "stereo" : "mono"), figures[0], figures[1], figures[2]);
    }

    std::printf ("\n");
}

} // namespace

// Args of Engine: channels, automated.
BENCHMARK (JuceReverbStereo);
BENCHMARK (Engine)->ArgNames ({ "channels", "automated" })->Args ({ 11, 0 })->Args ({ 11, 1 })->Args ({ 2, 0 })->Args ({ 2, 1 })->Args ({ 1, 0 })->Args ({ 1, 1 });
BENCHMARK (EarlyReflections)->ArgNames ({ "channels", "automated" })->Args ({ 11, 0 })->Args ({ 11, 1 })->Args ({ 2, 0 });

int main (int argc, char** argv)
{
    return bench::runBenchmarks (argc, argv, printMemory);
}
