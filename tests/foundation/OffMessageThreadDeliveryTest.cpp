// Changes made on other threads (host automation on the audio thread) reach the asynchronous
// listeners and the bundle's listeners through the delivery timer. One period's delivery is run
// here by hand: the test is the clock.
#include "PpfTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ppftest;

namespace
{
// Walks the processor's parameters and returns the first whose ID matches. The cast result is used
// without a null check, so each parameter visited must carry an ID. An unknown ID throws, which
// ends the test at the lookup.
juce::AudioProcessorParameter& hostOf (TestProcessor& processor, const juce::String& id)
{
    for (auto* p : processor.getParameters())
        if (dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->getParameterID() == id)
            return *p;

    throw std::runtime_error ("no host parameter");
}
} // namespace

TEST (OffMessageThreadDelivery, OnePeriodDeliversEveryChangeAndGestureInOrder)
{
    TestProcessor processor;
    ppf::Bundle bundle (processor, pluginLikeDefinitions (false));
    BundleRecorder changes;
    bundle.addChangeListener (&changes);

    auto* mix = bundle.getParameterAs<ppf::ParameterFloat> ("mix");
    auto* density = bundle.getParameterAs<ppf::ParameterBool> ("density");
    FloatRecorder asyncMix, syncMix;
    BoolRecorder asyncDensity;
    mix->addAsyncListener (&asyncMix, true);
    mix->addListener (&syncMix, true);
    density->addAsyncListener (&asyncDensity, true);

    auto& mixHost = hostOf (processor, "mix");
    auto& densityHost = hostOf (processor, "density");
    // The starting state is read rather than assumed, so that both density writes below are real
    // flips: a start of false gives 1 then 0, a start of true gives 0 then 1. Writing the current
    // state first could produce no event.
    const bool startsTrue = density->getValue();
    std::vector<double> written;

    // The values 0.01 to 0.60 are computed as float and only then widened. A double 0.01 differs
    // from a widened 0.01f, so computing in double would break the exact comparisons below.
    for (int i = 1; i <= 60; ++i)
        written.push_back ((double) ((float) i / 100.0f));

    std::thread audio ([&] {
        mix->beginChangeGesture();
        for (auto v : written)
            mixHost.setValueNotifyingHost ((float) v);
        mix->endChangeGesture();
        densityHost.setValueNotifyingHost (startsTrue ? 0.0f : 1.0f);
        densityHost.setValueNotifyingHost (startsTrue ? 1.0f : 0.0f);
    });
    // Joining ends the burst before anything is checked, and makes the worker's writes visible to
    // this thread.
    audio.join();

    // Synchronous listeners heard everything at once, on the changing thread.
    EXPECT_EQ (syncMix.values(), written);
    // The message loop has not run since the burst, so the timer has had no chance to deliver.
    EXPECT_TRUE (asyncMix.get().empty());
    EXPECT_TRUE (changes.get().empty());

    ppf::MessageThreadDelivery::getInstance()->deliverNow();

    const auto events = asyncMix.get();
    // 60 changes plus the gesture's begin and end make 62 events; none of the values may be merged
    // or dropped.
    ASSERT_EQ (events.size(), written.size() + 2);
    EXPECT_EQ (events.front().type, Event::began);
    EXPECT_EQ (events.back().type, Event::ended);
    EXPECT_EQ (asyncMix.values(), written);
    EXPECT_EQ (asyncDensity.values(), startsTrue ? std::vector<double> ({ 0.0, 1.0 }) : std::vector<double> ({ 1.0, 0.0 }));

    // The callbacks must run on the thread that called deliverNow, not on the one that made the
    // changes.
    for (const auto& e : events)
        EXPECT_EQ (e.thread, juce::Thread::getCurrentThreadId());

    // One notification for the whole burst, not a restore.
    EXPECT_EQ (changes.get(), std::vector<bool> ({ false }));

    // Nothing is left for a later period.
    ppf::MessageThreadDelivery::getInstance()->deliverNow();
    EXPECT_EQ (asyncMix.size(), written.size() + 2);
    EXPECT_EQ (changes.size(), 1u);

    // The recorders are declared after the bundle and so are destroyed before it; they must be
    // detached while both still exist.
    mix->removeAsyncListener (&asyncMix);
    mix->removeListener (&syncMix);
    density->removeAsyncListener (&asyncDensity);
    bundle.removeChangeListener (&changes);
}

TEST (OffMessageThreadDelivery, ChangesOnBothThreadsArriveInTheOrderMade)
{
    TestProcessor processor;
    ppf::ParameterMap table;
    floatDef ("mix", 0.0f, 1.0f, 0.0f, ppf::ParameterMode::automatable).createParameter (table, processor.sink());
    auto* mix = dynamic_cast<ppf::ParameterFloat*> (table.begin()->second.get());
    FloatRecorder async;
    mix->addAsyncListener (&async, true);

    // Message thread, then the audio thread, then the message thread again, before any delivery.
    mix->setValue (0.1f);
    // Joining inside the statement fixes the order: 0.2 is complete before the message thread
    // writes 0.3.
    std::thread ([&] { processor.hostParameter (0).setValueNotifyingHost (0.2f); }).join();
    mix->setValue (0.3f);

    ppf::MessageThreadDelivery::getInstance()->deliverNow();
    // The wait ends at three or more events, so a surplus event already recorded makes the
    // comparison below fail as well.
    pumpUntil ([&] { return async.size() >= 3; });
    EXPECT_EQ (async.values(), std::vector<double> ({ 0.1f, 0.2f, 0.3f }));

    mix->removeAsyncListener (&async);
}

TEST (OffMessageThreadDelivery, TheTimerDeliversWithoutHelp)
{
    TestProcessor processor;
    ppf::ParameterMap table;
    floatDef ("mix", 0.0f, 1.0f, 0.0f, ppf::ParameterMode::automatable).createParameter (table, processor.sink());
    auto* mix = dynamic_cast<ppf::ParameterFloat*> (table.begin()->second.get());
    FloatRecorder async;
    mix->addAsyncListener (&async, true);

    std::thread ([&] { processor.hostParameter (0).setValueNotifyingHost (0.25f); }).join();
    // Nothing calls deliverNow here, so the event can only come from the running message loop.
    EXPECT_TRUE (pumpUntil ([&] { return async.size() == 1; }));
    EXPECT_EQ (async.values(), std::vector<double> ({ 0.25f }));

    mix->removeAsyncListener (&async);
}
