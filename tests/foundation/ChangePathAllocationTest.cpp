// The change path runs on the audio thread during host automation: it must not allocate nor post
// a message (a system call).
// This binary replaces the global allocator to count the allocations of a thread.
#include "PpfTestSupport.h"
#include "tests/support/CountAllocations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace ppftest;

TEST (ChangePath, HostAutomationAllocatesNothing)
{
    TestProcessor processor;
    ppf::Bundle bundle (processor, pluginLikeDefinitions (false));
    BundleRecorder changes;
    bundle.addChangeListener (&changes);

    // Listeners of both lists on a linear, a log10 and a Bool parameter.
    FloatRecorder asyncMix, asyncDecay;
    BoolRecorder asyncDensity;
    auto* mix = bundle.getParameterAs<ppf::ParameterFloat> ("mix");
    auto* decay = bundle.getParameterAs<ppf::ParameterFloat> ("decay");
    auto* density = bundle.getParameterAs<ppf::ParameterBool> ("density");

    struct Counter : ppf::ParameterFloat::Listener
    {
        void parameterChanged (juce::StringRef, float) override { ++calls; }
        std::atomic<int> calls { 0 };
    } engineMix, engineDecay;

    mix->addListener (&engineMix, true);
    decay->addListener (&engineDecay, true);
    mix->addAsyncListener (&asyncMix, true);
    decay->addAsyncListener (&asyncDecay, true);
    density->addAsyncListener (&asyncDensity, true);

    juce::AudioProcessorParameter* hosts[3] {};
    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->getParameterID();
        if (id == "mix")
            hosts[0] = p;
        if (id == "decay")
            hosts[1] = p;
        if (id == "density")
            hosts[2] = p;
    }

    // From the very first change: nothing may be allocated or posted to the message queue.
    quenta::host::AudioThreadCounter::Counts counted { -1, -1, -1 };
    std::thread audio ([&] {
        quenta::host::AudioThreadCounter::start();
        for (auto* h : hosts)
            h->setValueNotifyingHost (0.9f);

        for (int i = 0; i < 40; ++i)
            for (auto* h : hosts)
                h->setValueNotifyingHost ((float) (i % 10) / 10.0f);
        counted = quenta::host::AudioThreadCounter::stop();
    });
    audio.join();

    EXPECT_EQ (counted.allocations, 0);
    EXPECT_EQ (counted.posts, 0);
    EXPECT_EQ (engineMix.calls.load(), 41);
    EXPECT_GT (engineDecay.calls.load(), 0);

    pumpUntil ([&] { return changes.size() > 0 && asyncMix.size() > 0; });
    EXPECT_EQ (changes.size(), 1u);

    mix->removeListener (&engineMix);
    decay->removeListener (&engineDecay);
    mix->removeAsyncListener (&asyncMix);
    decay->removeAsyncListener (&asyncDecay);
    density->removeAsyncListener (&asyncDensity);
    bundle.removeChangeListener (&changes);
}
