// Cost of the whole engine (SurroundReverb<float>) at 48 kHz in 512-sample blocks with noise
// input, on the 7.0.4 engine layout (7.1.4 without LFE, 11 channels), stereo and mono, static
// and under automation ("size" every block, the spatial balance and a shelf frequency swept),
// against juce::dsp::Reverb on stereo measured in the same run. Before the runs it prints the
// heap the engine holds after construction and after a prepare at 48 and 96 kHz.

#include "dsp/SurroundReverb.h"
#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"
#include "processor/ParameterDefinitions.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int noiseLength = 48000;
const char* const baselineName = "JuceReverbStereo";

struct Bundle
{
    Bundle() : bundle (createParameterDefinitions (true)) {}

    ppf::ParameterFloat& operator[] (const juce::String& id) { return *bundle.getParameterAs<ppf::ParameterFloat> (id); }

    ppf::Bundle bundle;
};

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

// Prints the usual table, then per frame, per channel, against the baseline and as a share of
// one core at 48 kHz (fastest repetition each).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;

            const auto name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            const auto perFrame = run.GetAdjustedCPUTime() / blockSize;
            const auto found = run.counters.find ("channels");
            const auto channels = found != run.counters.end() ? (double) found->second : 1.0;
            auto [it, added] = fastest.emplace (name, Figures { perFrame, channels });

            if (added)
                order.push_back (name);
            else
                it->second.perFrame = std::min (it->second.perFrame, perFrame);
        }

        ConsoleReporter::ReportRuns (runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();

        const auto baseline = fastest.find (baselineName);

        if (baseline == fastest.end())
            return;

        std::printf ("\nAt 48 kHz in 512-sample blocks, against juce::dsp::Reverb on stereo:\n");
        std::printf ("  %-32s %12s %14s %10s %14s\n", "case", "ns/frame", "ns/ch/frame", "ratio", "% of a core");

        for (const auto& name : order)
        {
            const auto& f = fastest[name];
            std::printf ("  %-32s %12.1f %14.1f %9.2fx %13.2f%%\n", name.c_str(), f.perFrame, f.perFrame / f.channels,
                         f.perFrame / baseline->second.perFrame, f.perFrame * sampleRate * 1.0e-9 * 100.0);
        }
    }

private:
    struct Figures
    {
        double perFrame;
        double channels;
    };

    std::map<std::string, Figures> fastest;
    std::vector<std::string> order;
};
} // namespace

// Args of Engine: channels, automated.
BENCHMARK (JuceReverbStereo);
BENCHMARK (Engine)->ArgNames ({ "channels", "automated" })->Args ({ 11, 0 })->Args ({ 11, 1 })->Args ({ 2, 0 })->Args ({ 2, 1 })->Args ({ 1, 0 })->Args ({ 1, 1 });
BENCHMARK (EarlyReflections)->ArgNames ({ "channels", "automated" })->Args ({ 11, 0 })->Args ({ 11, 1 })->Args ({ 2, 0 });

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    printMemory();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
