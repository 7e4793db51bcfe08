// Cost of the live analysis at 7.1.4 output with a stereo input (14 bridge channels, 48 kHz):
// the audio thread's bridge pushes against the processor alone, one 20 ms bridge tick of the
// analysis (14 two-times oversampled meters, the two 256-point spectra, the waveform segments)
// and one repaint of each view at 1x into an image. The table at the end gives each case's
// share of one core at its rate: bridge ticks every 20 ms, views every 33 ms, the processor
// at 512 samples per block. Before the runs it prints the heap the meters' oversamplers hold.

#include "processor/PluginProcessor.h"
#include "visualisation/meters/CombinedPeakMeterComponent.h"
#include "visualisation/spectrum/DryWetFftDisplayDataSource.h"
#include "visualisation/meters/PeakMeterDataSourceListener.h"
#include "visualisation/meters/PeakMeterDataSourceSingle.h"
#include "visualisation/spectrum/ReverbFftDisplayComponent.h"
#include "visualisation/waveform/ReverbWaveformDisplayComponent.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int tickFrames = 960; // 20 ms

using Infos = std::vector<AudioBridgeChannelInfo>;

// Inputs come first, then outputs, so entries 0 and 1 are the stereo input and 2 to 13 the twelve
// 7.1.4 channels. The total of 14 must agree with the literal 14 used for the blocks and
// configurations below.
Infos stereoTo714()
{
    Infos infos { { "L", AudioBridgeChannelInfo::input }, { "R", AudioBridgeChannelInfo::input } };
    const auto out = juce::AudioChannelSet::create7point1point4();
    for (int i = 0; i < out.size(); ++i)
        infos.push_back ({ juce::AudioChannelSet::getAbbreviatedChannelTypeName (out.getTypeOfChannel (i)), AudioBridgeChannelInfo::output });
    return infos;
}

// The fixed seed gives the same signal on each call, so cases and repetitions work on equal input.
// nextFloat lies in [0, 1), so samples lie in [-0.25, 0.25); a draw of 0.9 becomes 0.2.
juce::AudioBuffer<float> noise (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (11);
    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < samples; ++s)
            buffer.setSample (c, s, (random.nextFloat() - 0.5f) * 0.5f);
    return buffer;
}

// Empty callbacks, so that the difference between the two Processor cases is the cost of the
// bridge and not of what a listener does with the audio.
struct NullListener : AudioBridge<float>::Listener
{
    void audioBlockArrived (const AudioBridge<float>&, const juce::dsp::AudioBlock<const float>&) override {}
    void silenceArrived (const AudioBridge<float>&, int) override {}
    void bridgeConfigurationChanged (const AudioBridge<float>&, double, int, int, const Infos&) override {}
};

// The processor at stereo in, 7.1.4 out; with the bridge active or not.
void Processor (benchmark::State& state)
{
    const auto withBridge = state.range (0) != 0;
    TzSurroundReverbAudioProcessor processor;
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (juce::AudioChannelSet::stereo());
    buses.outputBuses.add (juce::AudioChannelSet::create7point1point4());
    processor.setBusesLayout (buses);
    processor.prepareToPlay (sampleRate, blockSize);

    NullListener listener;
    if (withBridge)
        processor.audioBridge.addListener (&listener);

    // Twelve channels, the larger of the two buses: processBlock works in place, so the buffer has
    // to hold the whole 7.1.4 output.
    auto input = noise (12, blockSize);
    juce::AudioBuffer<float> buffer (12, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        // processBlock overwrites its buffer, so without this copy each block would be fed the
        // previous output. The copy is timed too, but equally in both cases.
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // The listener is declared after the processor and so destroyed before it; it has to leave the
    // bridge while both still exist.
    if (withBridge)
        processor.audioBridge.removeListener (&listener);
}

// One listener for all three kinds of source. It does nothing on a change, so the timings hold the
// analysis alone.
struct Watcher : PeakMeterDataSourceListener, FftDisplayDataSource::Listener, SegmentedWaveformDataSource::Listener
{
    void levelsChanged (PeakMeterDataSource&, const PeakMeterDataSource::Levels&) override {}
    void spectrumArrived (FftDisplayDataSource&, const FftDisplayDataSource::SpectrumData&, float) override {}
    void segmentsChanged (SegmentedWaveformDataSource&) override {}
};

// Every analysis of an open editor on one bridge, configured for 14 channels.
struct Analysis
{
    // The sources are configured and fed by direct calls rather than by audio pushed through the
    // bridge, which keeps the bridge's own work out of the tick. The rate is a parameter, but the
    // views and the tick use the default.
    explicit Analysis (double rate = sampleRate) : spectrum (bridge), waveform (bridge, 0.01f, 3.0f)
    {
        const auto infos = stereoTo714();
        // Three seconds of frames, 144000 at 48 kHz; rounding up keeps the full three seconds at a
        // fractional rate.
        const auto fifo = (int) std::ceil (3.0 * rate);
        inputs = MultiPeakMeterComponent::ChannelConfig::forDirection (&bridge, infos, AudioBridgeChannelInfo::input);
        outputs = MultiPeakMeterComponent::ChannelConfig::forDirection (&bridge, infos, AudioBridgeChannelInfo::output);

        for (auto* config : { inputs.get(), outputs.get() })
            for (auto& m : config->dataSources)
            {
                m->addListener (&watcher);
                // The configuration has to come before the first tick, and its channel count and
                // infos have to describe the blocks that tick will pass.
                m->bridgeConfigurationChanged (bridge, rate, 14, fifo, infos);
            }

        spectrum.addListener (&watcher);
        spectrum.bridgeConfigurationChanged (bridge, rate, 14, fifo, infos);
        waveform.addListener (&watcher);
        waveform.bridgeConfigurationChanged (bridge, rate, 14, fifo, infos);
    }

    // Runs before any member is destroyed, so the sources can still reach the watcher they are
    // told to forget.
    ~Analysis()
    {
        waveform.removeListener (&watcher);
        spectrum.removeListener (&watcher);
        for (auto* config : { inputs.get(), outputs.get() })
            for (auto& m : config->dataSources)
                m->removeListener (&watcher);
    }

    // Feeds each source in turn on the calling thread, so the measured time is the sum of all of
    // them. The block needs the 14 channels announced in the constructor.
    void tick (const juce::dsp::AudioBlock<const float>& block)
    {
        for (auto* config : { inputs.get(), outputs.get() })
            for (auto& m : config->dataSources)
                m->audioBlockArrived (bridge, block);
        spectrum.audioBlockArrived (bridge, block);
        waveform.audioBlockArrived (bridge, block);
    }

    // Declaration order matters: spectrum and waveform are constructed from the bridge, so it has
    // to come first, and it is then also destroyed last.
    AudioBridge<float> bridge;
    Watcher watcher;
    std::shared_ptr<MultiPeakMeterComponent::ChannelConfig> inputs, outputs;
    DryWetFftDisplayDataSource spectrum;
    SegmentedWaveformDataSource waveform;
};

void AnalysisTick (benchmark::State& state)
{
    Analysis analysis;
    const auto audio = noise (14, tickFrames);
    // The block only points at the samples in audio, which therefore has to stay alive and unmoved
    // through the loop.
    const juce::dsp::AudioBlock<const float> block (audio.getArrayOfReadPointers(), 14, tickFrames);

    for (auto _ : state)
        analysis.tick (block);
}

// One repaint of a view, after three seconds of audio, into an image of its size.
template <typename MakeView>
void paintView (benchmark::State& state, int w, int h, MakeView&& makeView)
{
    // Declared before the view, which refers to these sources and is therefore destroyed first.
    Analysis analysis;
    auto view = makeView (analysis);
    view->setBounds (0, 0, w, h);
    view->setVisible (true);

    const auto audio = noise (14, tickFrames);
    const juce::dsp::AudioBlock<const float> block (audio.getArrayOfReadPointers(), 14, tickFrames);
    // 150 ticks of 960 frames are 144000 frames, exactly the three seconds the sources were
    // configured for, so the view paints from a full history.
    for (int i = 0; i < 150; ++i)
        analysis.tick (block);

    juce::Image image (juce::Image::ARGB, w, h, true);

    for (auto _ : state)
    {
        // The view's own layers are cached; a repaint redraws what changed since the last one.
        view->repaint();
        // A fresh context per iteration, so no clip or transform carries over from the last paint.
        // The image itself is reused and its allocation stays untimed.
        juce::Graphics g (image);
        view->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (1, 1));
    }
}

void PaintInputMeters (benchmark::State& state)
{
    // The rebuild is requested by hand because paintView runs no message loop between making the
    // view and painting it.
    paintView (state, 62, 164, [] (Analysis& a) {
        auto row = std::make_unique<CombinedPeakMeterComponent> (a.inputs, true);
        row->rebuildIfPending();
        return row;
    });
}

void PaintOutputMeters (benchmark::State& state)
{
    paintView (state, 222, 164, [] (Analysis& a) {
        auto row = std::make_unique<CombinedPeakMeterComponent> (a.outputs, false);
        row->rebuildIfPending();
        return row;
    });
}

void PaintSpectrum (benchmark::State& state)
{
    paintView (state, 556, 147, [] (Analysis& a) { return std::make_unique<ReverbFftDisplayComponent> (a.spectrum); });
}

void PaintWaveform (benchmark::State& state)
{
    paintView (state, 556, 147, [] (Analysis& a) { return std::make_unique<ReverbWaveformDisplayComponent> (a.waveform, a.bridge); });
}

// The argument name becomes part of the case name, "Processor/bridge:0", which Finalize looks up
// by that exact text. The unit matters as well: ReportRuns converts on the assumption that every
// case is in microseconds.
BENCHMARK (Processor)->Arg (0)->Arg (1)->ArgName ("bridge")->Unit (benchmark::kMicrosecond);
BENCHMARK (AnalysisTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (PaintInputMeters)->Unit (benchmark::kMicrosecond);
BENCHMARK (PaintOutputMeters)->Unit (benchmark::kMicrosecond);
BENCHMARK (PaintSpectrum)->Unit (benchmark::kMicrosecond);
BENCHMARK (PaintWaveform)->Unit (benchmark::kMicrosecond);

// Fastest repetition of each case, and its share of a core at the rate it runs at.
class ShareReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        // With repetitions the library also reports aggregates such as mean and median; the run
        // type test keeps those out of the minimum.
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && ! run.error_occurred)
            {
                // Gives "AnalysisTick" for a case without arguments and "Processor/bridge:1" for
                // one with them.
                const auto name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
                auto& best = fastest[name];
                const auto ns = run.GetAdjustedCPUTime() * 1.0e3; // microseconds per iteration -> ns
                // A new map entry starts at 0.0, which stands for no time yet; without the test
                // the minimum would stay at zero.
                best = best == 0.0 ? ns : std::min (best, ns);
            }

        ConsoleReporter::ReportRuns (runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();

        // Nanoseconds to milliseconds, then a percentage of the period: 100000 ns every 20 ms is
        // 0.1 / 20, or 0.5 %.
        const auto share = [] (double ns, double periodMs) { return ns * 1.0e-6 / periodMs * 100.0; };
        // The time one block lasts, 512 / 48000 s or about 10.67 ms, which is the period the
        // processor has to keep up with.
        const auto blockMs = 1000.0 * blockSize / sampleRate;
        const auto alone = fastest["Processor/bridge:0"], pushed = fastest["Processor/bridge:1"];

        std::printf ("\nStereo in, 7.1.4 out, 48 kHz (fastest repetition):\n");
        std::printf ("  processor per %d-sample block: %.1f us alone, %.1f us with the bridge pushing (+%.1f %%)\n", blockSize,
                     alone * 1.0e-3, pushed * 1.0e-3, (pushed / alone - 1.0) * 100.0);
        std::printf ("  audio thread: %.2f %% of a core alone, %.2f %% with the bridge\n", share (alone, blockMs), share (pushed, blockMs));

        const auto tick = fastest["AnalysisTick"];
        const auto meters = fastest["PaintInputMeters"] + fastest["PaintOutputMeters"];
        // Only one of the two views is counted as visible, so the dearer one stands for both,
        // whereas the two meter rows are added.
        const auto views = std::max (fastest["PaintSpectrum"], fastest["PaintWaveform"]);
        std::printf ("  analysis per bridge tick: %.1f us = %.3f %% of a core at 20 ms\n", tick * 1.0e-3, share (tick, 20.0));
        std::printf ("  meters repaint (both rows): %.1f us = %.3f %% at 20 ms\n", meters * 1.0e-3, share (meters, 20.0));
        std::printf ("  spectrum repaint: %.1f us = %.3f %% at 33 ms; waveform repaint: %.1f us = %.3f %% at 33 ms\n",
                     fastest["PaintSpectrum"] * 1.0e-3, share (fastest["PaintSpectrum"], 33.0), fastest["PaintWaveform"] * 1.0e-3,
                     share (fastest["PaintWaveform"], 33.0));
        // Shares are added rather than times, because the parts run at different periods.
        std::printf ("  all live analysis (tick, meters, the one visible view): %.3f %% of a core (target < 3 %%)\n",
                     share (tick, 20.0) + share (meters, 20.0) + share (views, 33.0));
    }

private:
    // Nanoseconds per iteration, keyed by the name built in ReportRuns.
    std::map<std::string, double> fastest;
};

void printOversamplerMemory()
{
    for (const auto rate : { 48000.0, 192000.0 })
    {
        // glibc counts blocks from its arenas and blocks it maps directly in separate fields;
        // large buffers are usually mapped, so both are needed.
        const auto heap = [] { const auto m = mallinfo2(); return m.uordblks + m.hblkhd; };
        const auto before = heap();
        {
            // The inner scope frees the bridge and meters before the next rate takes its own
            // starting figure.
            AudioBridge<float> bridge;
            const auto infos = stereoTo714();
            std::vector<std::unique_ptr<PeakMeterDataSourceSingle>> meters;
            Watcher watcher;
            const auto withMeters = [&] {
                for (int i = 0; i < 14; ++i)
                {
                    meters.push_back (std::make_unique<PeakMeterDataSourceSingle> (&bridge, PeakMeterDataSource::Settings {}, 1, i));
                    meters.back()->bridgeConfigurationChanged (bridge, rate, 14, (int) std::ceil (3.0 * rate), infos);
                }
                // Read while the vector still owns all the meters, so their buffers are in the
                // count.
                return heap();
            };
            const auto after = withMeters();
            // Dividing by 14.0e6 covers both the 14 meters and the step to megabytes: 28000000
            // bytes print as 28.0 MB and 2.00 MB per meter.
            std::printf ("14 meters prepared for a 3 s bridge ring at %.0f kHz: %.1f MB of heap (%.2f MB per meter)\n", rate / 1000.0,
                         (double) (after - before) / 1.0e6, (double) (after - before) / 14.0e6);
        }
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Has to outlive every component and image the benchmarks create, so it is set up before the
    // run and torn down after it.
    juce::ScopedJuceInitialiser_GUI gui;
    ShareReporter reporter;
    return bench::runWithReporter (argc, argv, printOversamplerMemory, &reporter);
}
