// The editor at 7.1.4 in and out, 48 kHz, 512-sample blocks. EditorOpen: the host's createEditor
// plus the first paint of the whole editor at 1x into an image. EditorIdle: the editor open and
// idle in each analyzer mode while another thread pushes audio through the processor (and its
// bridge) in real time; the message loop runs for a fixed second and "core_%" is the message
// thread's CPU time over that second. With a display the editor is a window on it, so its repaints
// are painted; without one nothing paints, and the label says so.

#include "foundation/Constants.h"
#include "foundation/ppf/ParameterChoice.h"
#include "processor/PluginProcessor.h"
#include "processor/TzSurroundReverbSharedSettings.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#endif

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

struct Rig
{
    explicit Rig (int analyzerMode = 0)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::create7point1point4());
        layout.outputBuses.add (juce::AudioChannelSet::create7point1point4());
        processor.setBusesLayout (layout);
        processor.bundle.getParameterAs<ppf::ParameterChoice> (ParameterIDs::analyzerMode)->setIndex (analyzerMode);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    ~Rig() { processor.releaseResources(); }

    TzSurroundReverbAudioProcessor processor;
};

// Audio in real time, as a host's audio thread would deliver it, until destroyed.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioProcessor& p)
        : processor (p), buffer (12, blockSize)
    {
        juce::Random random (5);
        for (int c = 0; c < 12; ++c)
            for (int s = 0; s < blockSize; ++s)
                input.push_back ((random.nextFloat() - 0.5f) * 0.5f);

        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        const auto period = std::chrono::microseconds ((long long) (1.0e6 * blockSize / sampleRate));
        auto next = std::chrono::steady_clock::now();
        juce::MidiBuffer midi;
        while (running)
        {
            for (int c = 0; c < 12; ++c)
                buffer.copyFrom (c, 0, input.data() + c * blockSize, blockSize);
            processor.processBlock (buffer, midi);
            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    std::vector<float> input;
    std::atomic<bool> running { true };
    std::thread thread;
};

#if JUCE_LINUX || JUCE_BSD
// A bare X server raises harmless errors on JUCE's windows; Xlib's default handler would end the run.
int ignoreXError (Display*, XErrorEvent*) { return 0; }
#endif

bool haveDisplay()
{
#if JUCE_LINUX || JUCE_BSD
    XSetErrorHandler (ignoreXError);
#endif
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void EditorOpen (benchmark::State& state)
{
    Rig rig;
    juce::Image image (juce::Image::ARGB, 900, 508, true);

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor.createEditor());
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (890, 2));
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

void EditorIdle (benchmark::State& state)
{
    Rig rig ((int) state.range (0));
    std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor.createEditor());
    const auto window = haveDisplay();
    if (window)
    {
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setTopLeftPosition (0, 0);
        editor->setVisible (true);
    }

    AudioThread audio (rig.processor);
    // The impulse response is computed and the meters fill before the idle second.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);

    double share = 0.0;
    for (auto _ : state)
    {
        const auto cpu = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        share = (threadCpuSeconds() - cpu) / wall.count();
        state.SetIterationTime (wall.count());
    }

    state.counters["core_%"] = 100.0 * share;
    state.SetLabel (window ? "window" : "no window, nothing paints");
}

BENCHMARK (EditorOpen)->Unit (benchmark::kMillisecond)->Iterations (10);
// One fixed second per repetition.
BENCHMARK (EditorIdle)->Arg (0)->Arg (1)->Arg (2)->ArgName ("mode")->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    // Shared settings of their own, the tutorial seen, so that the idle editor is the plain one.
    const auto home = juce::File::createTempFile ("quenta-editor-bench");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        const auto settings = TzSurroundReverbSharedSettings::getSharedInstance();
        settings->getValueTree().setProperty ("showTutorial", false, nullptr);
        result = bench::runWithReporter (argc, argv, {}, nullptr);
    }

    home.deleteRecursively();
    return result;
}
