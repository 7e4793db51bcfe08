// Cost of the impulse-response view at its fixed settings (44.1 kHz, 512-sample blocks, 4 s,
// 512-point STFT with 75 % overlap): one whole rendering on the render thread (9 pre-roll
// blocks, up to 345 blocks of the private engine, 1377 frames), its early end for a short
// decay, and one picture build at 482 x 125, the plot of the analyzer at the editor's natural
// size. Before the runs it prints the heap that one display holds.

#include "foundation/Constants.h"
#include "foundation/ParameterDefinitions.h"
#include "visualisation/impulse/ImpulseResponseDisplay.h"
#include "visualisation/impulse/SurroundReverbIrRenderer.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace
{
using Source = ImpulseResponseSTFTDataSource;

size_t heap()
{
    const auto m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

std::shared_ptr<Source::STFTResults> renderOnce (SurroundReverbIrRenderer& renderer, Source::RenderThread& thread)
{
    std::shared_ptr<Source::STFTResults> results;
    thread.startRendering ([&results] (std::shared_ptr<Source::STFTResults> r) { results = std::move (r); }, renderer.captureState());
    thread.waitForThreadToExit (-1);
    return results;
}

// Arg: the decay in seconds (4 is the default, which never ends early).
void Rendering (benchmark::State& state)
{
    ppf::Bundle bundle (createParameterDefinitions (true));
    bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::decay)->setValue ((float) state.range (0) / 10.0f);
    SurroundReverbIrRenderer renderer (bundle);
    Source::RenderThread thread (renderer, ImpulseResponseDisplay::analysisSettings());
    size_t frames = 0;

    for (auto _ : state)
        frames = renderOnce (renderer, thread)->frames.size();

    state.counters["frames"] = (double) frames;
}

void Picture (benchmark::State& state)
{
    ppf::Bundle bundle (createParameterDefinitions (true));
    SurroundReverbIrRenderer renderer (bundle);
    Source::RenderThread thread (renderer, ImpulseResponseDisplay::analysisSettings());
    const auto results = renderOnce (renderer, thread);

    ImpulseResponseDisplay display (bundle);
    display.setSize (556, 147);

    for (auto _ : state)
        display.resultsArrived (display.getSource(), results);

    state.counters["pixels"] = display.getPlotBounds().getWidth() * display.getPlotBounds().getHeight();
}

void printDisplayMemory()
{
    ppf::Bundle bundle (createParameterDefinitions (true));
    const auto start = heap();
    auto renderer = std::make_unique<SurroundReverbIrRenderer> (bundle);
    const auto constructed = heap();
    Source::RenderThread thread (*renderer, ImpulseResponseDisplay::analysisSettings());
    const auto results = renderOnce (*renderer, thread);
    const auto rendered = heap();
    const auto resultBytes = results->getMemoryBytes();
    const auto threadBytes = thread.getMemoryBytes();

    std::printf ("One display at 44.1 kHz:\n");
    std::printf ("  private engine and bundle, constructed: %8.2f MB\n", (double) (constructed - start) / 1.0e6);
    std::printf ("  after one rendering (engine prepared, render buffers, results): %8.2f MB\n", (double) (rendered - start) / 1.0e6);
    std::printf ("  results (%zu frames): %8.2f MB; render thread buffers: %8.3f MB; two plot images 482 x 125: %8.3f MB\n",
                 results->frames.size(), (double) resultBytes / 1.0e6, (double) threadBytes / 1.0e6, 2.0 * 482 * 125 * 4 / 1.0e6);
}
} // namespace

BENCHMARK (Rendering)->Arg (40)->Arg (5)->ArgName ("decayTenths")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (Picture)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    return bench::runWithReporter (argc, argv, printDisplayMemory, nullptr);
}
