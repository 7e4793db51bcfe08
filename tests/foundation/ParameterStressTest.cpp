// A host automating parameters, another thread restoring state and the message loop delivering,
// all at once. Meant to be run under ThreadSanitizer (QUENTA_TSAN=ON) as well as normally.
#include "PpfTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

using namespace ppftest;

namespace
{
// Length of the message thread's loop. The other two threads run until that loop has ended and
// stop is set.
constexpr double runSeconds = 3.0;

// An engine-like synchronous listener: only stores the latest value.
struct TargetStore : ppf::ParameterFloat::Listener
{
    // Called on whichever thread changes the value, here the host, the restorer or the message
    // thread, so both members are atomic. Relaxed order is enough because no other data is
    // published through them.
    void parameterChanged (juce::StringRef, float v) override
    {
        target.store (v, std::memory_order_relaxed);
        calls.fetch_add (1, std::memory_order_relaxed);
    }

    std::atomic<float> target { 0.0f };
    std::atomic<int> calls { 0 };
};

struct CountingBundleListener : ppf::Bundle::ChangeListener
{
    // The counters are plain ints, so they rely on the calls not overlapping.
    void bundleChanged (bool fromStateRestore) override { ++(fromStateRestore ? restores : others); }
    int restores = 0;
    int others = 0;
};
} // namespace

TEST (ParameterStress, HostAutomationStateRestoresAndDeliveryAtOnce)
{
    TestProcessor processor;
    ppf::Bundle bundle (processor, pluginLikeDefinitions (false));
    const auto ids = bundle.getParameterIDs();

    CountingBundleListener bundleListener;
    bundle.addChangeListener (&bundleListener);

    // Held by pointer because the parameters keep the listeners' addresses, which must not move
    // when the vectors grow.
    std::vector<std::unique_ptr<TargetStore>> engineListeners;
    std::vector<std::unique_ptr<FloatRecorder>> uiListeners;

    for (const auto& id : ids)
    {
        // Null for parameters of another type, so only the float ones get an entry in the two
        // lists.
        if (auto* f = bundle.getParameterAs<ppf::ParameterFloat> (id))
        {
            engineListeners.push_back (std::make_unique<TargetStore>());
            f->addListener (engineListeners.back().get());
            uiListeners.push_back (std::make_unique<FloatRecorder>());
            f->addAsyncListener (uiListeners.back().get());
        }
    }

    BoolRecorder bypassView;
    auto* bypass = bundle.getParameterAs<ppf::ParameterBool> ("bypass");
    bypass->addAsyncListener (&bypassView);

    std::atomic<bool> stop { false };
    std::atomic<int> hostWrites { 0 }, restores { 0 };

    std::thread host ([&] {
        // The fixed seed gives the same values in every run, though not the same interleaving with
        // the other threads.
        std::mt19937 random (1);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        auto& hostParameters = processor.getParameters();
        // Sums up what is read. A NaN stays in the sum, so the single check at the end covers all
        // the reads.
        float sink = 0.0f;

        while (! stop.load())
        {
            for (auto* p : hostParameters)
            {
                p->setValueNotifyingHost (unit (random));
                ++hostWrites;
            }

            // The engine reads values on the audio thread.
            for (const auto& id : ids)
                sink += bundle.getParameter (id)->getNormalisedValue();
        }

        EXPECT_FALSE (std::isnan (sink));
    });

    std::thread restorer ([&] {
        int round = 0;

        while (! stop.load())
        {
            ppf::WarningsAndErrors warnings;
            auto state = bundle.getState (warnings);
            // Alternates 0 and 1. Since round is already incremented for the test below, the
            // default preset is loaded in rounds 5, 10 and so on, with mode 0 first and mode 1
            // next, so both are used.
            const auto mode = (round++ % 2);

            if (round % 5 == 0)
                bundle.setState (juce::parseXML ("<DEFAULT_PRESET/>").get(), mode);
            else
                bundle.setState (state.get(), mode);

            ++restores;
        }
    });

    // The message thread: delivery, a drag, value views and the lock button.
    auto* mix = bundle.getParameterAs<ppf::ParameterFloat> ("mix");
    auto* mode = bundle.getParameterAs<ppf::ParameterChoice> ("analyzerMode");
    auto mixView = mix->getAsValue();
    auto modeView = mode->getAsValue();
    auto lockView = mix->getLockValue();

    const auto end = juce::Time::getMillisecondCounterHiRes() + runSeconds * 1000.0;
    int step = 0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        ++step;
        // A complete gesture in every step, competing with host writes and restores of the same
        // parameter.
        mix->beginChangeGesture();
        mix->setValue ((float) (step % 10) / 10.0f);
        mix->endChangeGesture();
        mixView = (double) (step % 7) / 7.0;
        modeView = step % 3;
        lockView = (step % 4) < 2;

        if (step % 50 == 0)
        {
            // A listener that comes and goes while events may be waiting. It is destroyed at the
            // end of this block, so no event may reach it after its removal.
            FloatRecorder passing;
            mix->addAsyncListener (&passing);
            pumpMessages (1);
            mix->removeAsyncListener (&passing);
        }

        pumpMessages (2);
    }

    // Both threads use the bundle and the locals above, so they must have ended before the checks
    // and the clean-up.
    stop = true;
    host.join();
    restorer.join();
    // Delivers what was still queued when the writers stopped.
    pumpMessages (100);

    EXPECT_GT (hostWrites.load(), 0);
    EXPECT_GT (restores.load(), 0);
    EXPECT_FALSE (bundle.isRestoring());
    EXPECT_GT (bundleListener.restores + bundleListener.others, 0);

    for (const auto& id : ids)
    {
        auto* p = bundle.getParameter (id);
        const auto n = p->getNormalisedValue();
        // Comparisons with NaN are false, so this catches NaN as well as values out of range.
        EXPECT_TRUE (n >= 0.0f && n <= 1.0f) << id;

        if (auto* f = dynamic_cast<ppf::ParameterFloat*> (p))
        {
            EXPECT_FALSE (std::isnan (f->getValue())) << id;
            EXPECT_GE (f->getValue(), f->getDefinition().rangeStart.get()) << id;
            EXPECT_LE (f->getValue(), f->getDefinition().rangeEnd.get()) << id;
        }
    }

    // Walks the two listener lists in step with the float parameters. That works because they were
    // filled in the same order of ids and with the same type test.
    size_t i = 0;

    for (const auto& id : ids)
    {
        if (auto* f = bundle.getParameterAs<ppf::ParameterFloat> (id))
        {
            EXPECT_GT (engineListeners[i]->calls.load(), 0) << id;
            // The listeners are declared after the bundle and so destroyed before it, which is why
            // they are taken off here.
            f->removeListener (engineListeners[i].get());
            f->removeAsyncListener (uiListeners[i].get());
            ++i;
        }
    }

    bypass->removeAsyncListener (&bypassView);
    bundle.removeChangeListener (&bundleListener);
}
