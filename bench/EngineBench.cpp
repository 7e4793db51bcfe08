// Cost per sample of the late reverb and its diffusion network at 48 kHz in 512-sample blocks,
// static and with "size" and "decay" automated every block, against juce::dsp::Reverb on stereo
// measured in the same run. The table at the end gives each case's fastest and median repetition
// and its ratio to that baseline.

#include "BenchSupport.h"
#include "dsp/DiffusionNetwork.h"
#include "dsp/FdnLateReverb.h"
#include "foundation/Constants.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <cstdio>
#include <vector>

namespace
{
using bench::blockSize;
using bench::Bundle;
using bench::sampleRate;

juce::AudioBuffer<float> noise (int channels)
{
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::Random random (7);

    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < blockSize; ++s)
            buffer.setSample (c, s, (random.nextFloat() - 0.5f) * 0.1f);

    return buffer;
}

// Automation sweeps within the ranges, so every block brings new targets.
struct Automation
{
    explicit Automation (Bundle& b) : size (b[ParameterIDs::size]), decay (b[ParameterIDs::decay]) {}

    void step()
    {
        phase = phase + 0.01f >= 1.0f ? 0.0f : phase + 0.01f;
        size.setValue (0.2f + 0.6f * phase);
        decay.setValue (1.0f + 8.0f * phase);
    }

    ppf::ParameterFloat& size;
    ppf::ParameterFloat& decay;
    float phase = 0.0f;
};

void JuceReverbStereo (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    juce::dsp::Reverb reverb;
    reverb.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    const auto input = noise (2);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        juce::dsp::AudioBlock<float> block (buffer);
        reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

void LateReverb (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto channels = (int) state.range (0);
    const auto automated = state.range (1) != 0;

    Bundle b;
    FdnLateReverb<float> late (b.bundle);
    late.setRandomSeed (1);
    late.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });
    Automation automation (b);

    auto input = noise (channels);
    juce::AudioBuffer<float> wet (channels, blockSize);
    juce::dsp::AudioBlock<float> inputBlock (input), wetBlock (wet);

    for (auto _ : state)
    {
        if (automated)
            automation.step();

        wetBlock.clear();
        late.process (inputBlock, wetBlock);
        benchmark::DoNotOptimize (wet.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

void Diffusion (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto automated = state.range (0) != 0;

    Bundle b;
    DiffusionNetwork network (b.bundle);
    network.prepare ((float) sampleRate);
    Automation automation (b);

    const auto input = noise (DiffusionNetwork::numLines);
    std::vector<float> frames ((size_t) (DiffusionNetwork::numLines * blockSize));

    for (auto _ : state)
    {
        if (automated)
        {
            automation.step();
            b[ParameterIDs::diffusion].setValue (automation.phase);
        }

        // What the late reverb does with its network per block: new targets, then the frames in
        // pieces of the network's block length.
        network.updateAllpassGainTarget();
        network.updateDelays (false);

        for (int s = 0; s < blockSize; ++s)
            for (int j = 0; j < DiffusionNetwork::numLines; ++j)
                frames[(size_t) (s * DiffusionNetwork::numLines + j)] = input.getSample (j, s);

        for (int start = 0; start < blockSize; start += DiffusionNetwork::maxBlockLength)
            network.processFrames (frames.data() + start * DiffusionNetwork::numLines,
                                   juce::jmin (DiffusionNetwork::maxBlockLength, blockSize - start));

        benchmark::DoNotOptimize (frames.data());
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

} // namespace

// Args of LateReverb: channels, automated.
BENCHMARK (JuceReverbStereo);
BENCHMARK (LateReverb)->ArgNames ({ "channels", "automated" })->Args ({ 2, 0 })->Args ({ 2, 1 })->Args ({ 10, 0 })->Args ({ 11, 0 });
BENCHMARK (Diffusion)->ArgName ("automated")->Arg (0)->Arg (1);

int main (int argc, char** argv)
{
    return bench::runBenchmarks (argc, argv);
}
