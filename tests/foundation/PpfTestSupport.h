/*
 * Gives the foundation tests a message loop they can step, a processor that owns host parameters,
 * recorders for listener callbacks and short builders for definitions. A test typically passes a
 * TestProcessor to a bundle, attaches recorders, changes a value, pumps messages until the
 * callbacks have arrived and then compares the recorded events. The float, bool and choice
 * recorders share EventLog, which guards its list with a mutex, so callbacks may come from other
 * threads than the one that reads.
 */
#pragma once

#include "foundation/ppf/Bundle.h"
#include "tests/support/MinimalProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <mutex>
#include <vector>

#if ! JUCE_MODAL_LOOPS_PERMITTED
namespace juce
{
// JUCE's own message-dispatch step (defined in juce_events), for builds without modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce
#endif

namespace ppftest
{
// Runs the message loop on the calling (message) thread for about ms milliseconds.
inline void pumpMessages (int ms)
{
#if JUCE_MODAL_LOOPS_PERMITTED
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
#else
    // The body runs before the time is checked, so even 0 ms dispatches once. The deadline is
    // looked at only between messages, so a slow handler can overrun it.
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;

    do
    {
        // False means that the queue was empty; the short sleep keeps the wait from spinning a
        // core.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounterHiRes() < end);
#endif
}

// Runs the message loop until condition holds or timeoutMs passes; returns the condition.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    // The condition is tested before the clock, so one that already holds returns without pumping,
    // and one that came true during the last pump still counts after the deadline. With a timeout
    // of 0 it is tested once and nothing is pumped.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;

        pumpMessages (2);
    }

    return true;
}

// A processor to own host parameters: gestures of host parameters need one.
class TestProcessor : public test_support::MinimalProcessor,
                      private juce::AudioProcessorListener
{
public:
    TestProcessor() { addListener (this); }
    ~TestProcessor() override { removeListener (this); }

    ppf::HostParameterSink sink()
    {
        // addParameter takes ownership of a raw pointer, hence the release. The returned function
        // captures this processor and must not be called after it is gone.
        return [this] (std::unique_ptr<juce::AudioProcessorParameter> p) { addParameter (p.release()); };
    }

    // The index must name a parameter that has already been added, because the pointer is
    // dereferenced unchecked.
    juce::AudioProcessorParameter& hostParameter (int index) { return *getParameters()[index]; }

    // The counters are atomic because the listener callbacks run on whichever thread changes the
    // parameter.
    std::atomic<int> hostGesturesBegun { 0 };
    std::atomic<int> hostGesturesEnded { 0 };
    std::atomic<int> hostValueChanges { 0 };

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++hostValueChanges; }
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++hostGesturesBegun; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++hostGesturesEnded; }
};

// What a listener heard, in order. Safe to call from several threads.
struct Event
{
    enum Type
    {
        changed,
        began,
        ended
    } type;
    // Holds a float value, 1 or 0 for a switch, or the index of a choice. Equality is exact, so a
    // recorded 0.1f does not equal the double 0.1.
    double value = 0.0;
    juce::String text {};
    juce::Thread::ThreadID thread = nullptr;

    // The thread is left out, so a test can compare against events it builds by hand and check the
    // thread separately.
    bool operator== (const Event& other) const { return type == other.type && value == other.value && text == other.text; }
};

class EventLog
{
public:
    void add (Event e)
    {
        // Stamped here, on the thread that delivers the callback; a thread set by the caller is
        // overwritten.
        e.thread = juce::Thread::getCurrentThreadId();
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back (e);
    }

    // Returns a copy, so the caller can walk it while further events arrive.
    std::vector<Event> get() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return events;
    }

    size_t size() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return events.size();
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.clear();
    }

    std::vector<double> values() const
    {
        std::vector<double> result;

        // Walks the copy from get(), which takes the lock itself. Locking here as well would
        // deadlock, since std::mutex is not recursive.
        for (const auto& e : get())
            if (e.type == Event::changed)
                result.push_back (e.value);

        return result;
    }

private:
    mutable std::mutex mutex;
    std::vector<Event> events;
};

struct FloatRecorder : ppf::ParameterFloat::Listener, EventLog
{
    void parameterChanged (juce::StringRef, float v) override
    {
        // Logged before onChange runs and with the lock released again, so the callback can read
        // this log and finds the new value in it.
        add ({ Event::changed, v });
        if (onChange)
            onChange (v);
    }
    void changeGestureBegan (juce::StringRef) override { add ({ Event::began }); }
    void changeGestureEnded (juce::StringRef) override { add ({ Event::ended }); }
    // Optional hook that runs on the notifying thread. It has no lock of its own, so set it before
    // changes can arrive from another thread.
    std::function<void (float)> onChange;
};

struct BoolRecorder : ppf::ParameterBool::Listener, EventLog
{
    void parameterChanged (juce::StringRef, bool v) override { add ({ Event::changed, v ? 1.0 : 0.0 }); }
    void changeGestureBegan (juce::StringRef) override { add ({ Event::began }); }
    void changeGestureEnded (juce::StringRef) override { add ({ Event::ended }); }
};

struct ChoiceRecorder : ppf::ParameterChoice::Listener, EventLog
{
    void parameterChanged (juce::StringRef, int i, const juce::String& text) override { add ({ Event::changed, (double) i, text }); }
    void changeGestureBegan (juce::StringRef) override { add ({ Event::began }); }
    void changeGestureEnded (juce::StringRef) override { add ({ Event::ended }); }
};

struct BundleRecorder : ppf::Bundle::ChangeListener
{
    void bundleChanged (bool fromStateRestore) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // One flag for each call, in order of arrival, so a test can tell restores from other
        // changes as well as count them.
        calls.push_back (fromStateRestore);
    }

    std::vector<bool> get() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return calls;
    }

    size_t size() const { return get().size(); }

    mutable std::mutex mutex;
    std::vector<bool> calls;
};

//==============================================================================
inline ppf::ParameterFloatDef floatDef (const juce::String& id, float start, float end, float def,
                                        ppf::ParameterMode mode = ppf::ParameterMode::nonAutomatable)
{
    return ppf::ParameterFloatDef (id, id).withRange (start, end).withDefaultValue (def).withMode (mode).finalize();
}

inline ppf::ParameterBoolDef boolDef (const juce::String& id, bool def,
                                      ppf::ParameterMode mode = ppf::ParameterMode::nonAutomatable)
{
    return ppf::ParameterBoolDef (id, id).withDefaultValue (def).withMode (mode).finalize();
}

// Stays non-automatable and locked by default whatever mode the rest of a list uses; index 0 is
// "Impulse Response".
inline ppf::ParameterChoiceDef analyzerModeDef()
{
    return ppf::ParameterChoiceDef ("analyzerMode", "Analyzer Mode")
        .withChoices ({ "Impulse Response", "Spectrum", "Waveform" })
        .withDefaultIndex (0)
        .withLockedByDefault()
        .withMode (ppf::ParameterMode::nonAutomatable)
        .finalize();
}

// A stand-in for the plug-in's 26 parameters: same IDs, kinds, modes, locks and definition order.
juce::Array<ppf::ParameterDefNode> pluginLikeDefinitions (bool forRenderer);

} // namespace ppftest
