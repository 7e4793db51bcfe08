#include "ImpulseResponseTestSupport.h"
#include "foundation/Constants.h"
#include "foundation/ParameterDefinitions.h"
#include "tests/support/GuiTest.h"
#include "visualisation/ImpulseResponseDisplay.h"
#include "visualisation/SurroundReverbIrRenderer.h"

#include <thread>

namespace
{
using namespace irtest;
using ImpulseResponseThreads = GuiTest;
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
    Source source (std::make_unique<SurroundReverbIrRenderer> (bundle), settings, 0);
    CountingListener listener;
    source.addListener (&listener);

    for (int rendering = 1; rendering <= 3; ++rendering)
    {
        // A new version arrives with the bundle's next change notification.
        ASSERT_TRUE (pumpUntil ([&] { source.checkForChanges(); return source.isRendering(); }, 60000));
        ASSERT_TRUE (pumpUntil ([&] { return listener.count == rendering && ! source.isRendering(); }, 120000));
        EXPECT_EQ (listener.last->frames.size(), (size_t) Source::RenderThread::expectedFrames (settings));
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
