#include "ImpulseResponseTestSupport.h"
#include "foundation/Constants.h"
#include "foundation/ParameterDefinitions.h"
#include "tests/support/GuiTest.h"
#include "visualisation/impulse/ImpulseResponseDisplay.h"
#include "visualisation/impulse/SurroundReverbIrRenderer.h"

#include <mutex>
#include <thread>

namespace
{
using namespace irtest;
using ImpulseResponseThreads = GuiTest;

// The real renderer, keeping a copy of the state each rendering was prepared with.
struct RecordingRenderer : SurroundReverbIrRenderer
{
    using SurroundReverbIrRenderer::SurroundReverbIrRenderer;

    int prepare (const juce::dsp::ProcessSpec& spec, const juce::XmlElement* state, const ShouldExit& shouldExit) override
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            lastState = state != nullptr ? std::make_unique<juce::XmlElement> (*state) : nullptr;
        }
        return SurroundReverbIrRenderer::prepare (spec, state, shouldExit);
    }

    std::unique_ptr<juce::XmlElement> takeLastState()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return std::move (lastState);
    }

    std::mutex mutex;
    std::unique_ptr<juce::XmlElement> lastState;
};
} // namespace

// The thread crossings of the real renderer, for the sanitizer build: another thread keeps
// changing the processor's parameters while renderings run, and a display goes mid-rendering.
TEST_F (ImpulseResponseThreads, ParametersChangeWhileRenderingsRunAndADisplayGoesMidRendering)
{
    ppf::Bundle bundle (createParameterDefinitions (true));
    std::atomic<bool> done { false };
    std::thread changer ([&] {
        juce::Random random (3);
        const juce::String ids[] { ParameterIDs::decay, ParameterIDs::size, ParameterIDs::mix, ParameterIDs::diffusion };
        while (! done.load())
        {
            for (const auto& id : ids)
                bundle.getParameter (id)->setNormalisedValue (random.nextFloat());
            std::this_thread::yield();
        }
    });

    auto settings = ImpulseResponseDisplay::analysisSettings();
    settings.lengthSeconds = 0.5f;
    auto recording = std::make_unique<RecordingRenderer> (bundle);
    auto& renderer = *recording;
    Source source (std::move (recording), settings, 0);
    CountingListener listener;
    source.addListener (&listener);

    for (int rendering = 1; rendering <= 3; ++rendering)
    {
        // A new version arrives with the bundle's next change notification.
        ASSERT_TRUE (pumpUntil ([&] { source.checkForChanges(); return source.isRendering(); }, 60000));
        ASSERT_TRUE (pumpUntil ([&] { return listener.count == rendering && ! source.isRendering(); }, 120000));

        // The captured decay and size decide where the response ends, so the same state rendered
        // with nothing changing meanwhile is the reference, frame for frame.
        auto state = renderer.takeLastState();
        ASSERT_NE (state, nullptr);
        ppf::Bundle quietBundle (createParameterDefinitions (true));
        SurroundReverbIrRenderer quiet (quietBundle);
        const auto reference = renderOnce (quiet, settings, std::move (state));
        ASSERT_NE (reference, nullptr);
        ASSERT_EQ (listener.last->frames.size(), reference->frames.size());
        EXPECT_LE (reference->frames.size(), (size_t) Source::RenderThread::expectedFrames (settings));
        for (size_t f = 0; f < reference->frames.size(); ++f)
            for (int b = 0; b < reference->frames[f].getNumSamples(); ++b)
                ASSERT_EQ (listener.last->frames[f].getSample (0, b), reference->frames[f].getSample (0, b)) << f << " " << b;
    }

    {
        auto display = std::make_unique<ImpulseResponseDisplay> (bundle);
        display->setSize (556, 147);
        display->getSource().checkForChanges();
        ASSERT_TRUE (display->getSource().isRendering());
        pump (5);
        display.reset();
    }

    source.removeListener (&listener);
    done = true;
    changer.join();
}
