/*
 * Checks who hears about a parameter's changes and gestures, in which order and on which thread,
 * with and without a host parameter. Synchronous listeners are called within the write, while
 * asynchronous events wait in a bounded queue until the message loop runs. The tests therefore
 * write first, often from a second thread, and then pump messages before they look at an
 * asynchronous recorder. The locking tests at the end write from inside a delivery while a host
 * thread automates the same parameter.
 */
#include "PpfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace ppftest;
using ppf::ParameterMode;

namespace
{
struct Fixture
{
    // The parameter starts at 0 and the tests write other values, so that their first write counts
    // as a change.
    explicit Fixture (ParameterMode m) : mode (m)
    {
        floatDef ("mix", 0.0f, 1.0f, 0.0f, mode).createParameter (table, processor.sink());
        parameter = dynamic_cast<ppf::ParameterFloat*> (table.begin()->second.get());
    }

    // Only for the automatable mode: without a host parameter there is no index 0 to return.
    juce::AudioProcessorParameter& host() { return processor.hostParameter (0); }

    ParameterMode mode;
    TestProcessor processor;
    ppf::ParameterMap table;
    ppf::ParameterFloat* parameter = nullptr;
};

class Notification : public ::testing::TestWithParam<ParameterMode>
{};

// Sets the value from the "host": through the host parameter for automatable parameters.
void hostSet (Fixture& f, float value)
{
    // The host takes a normalised value. It can be passed on unchanged because the fixture's range
    // is 0 to 1.
    if (f.mode == ParameterMode::automatable)
        f.host().setValueNotifyingHost (value);
    else
        f.parameter->setValue (value);
}
} // namespace

TEST_P (Notification, NestedGesturesReachListenersAndHostOnce)
{
    Fixture f (GetParam());
    FloatRecorder sync, async;
    f.parameter->addListener (&sync, true);
    f.parameter->addAsyncListener (&async, true);

    f.parameter->endChangeGesture(); // nothing open: ignored
    EXPECT_FALSE (f.parameter->isChangeGestureActive());

    // Gestures are counted: only the outermost begin and the last end are reported, so two pairs
    // give one began and one ended.
    f.parameter->beginChangeGesture();
    f.parameter->beginChangeGesture();
    EXPECT_TRUE (f.parameter->isChangeGestureActive());
    f.parameter->endChangeGesture();
    EXPECT_TRUE (f.parameter->isChangeGestureActive());
    f.parameter->endChangeGesture();
    EXPECT_FALSE (f.parameter->isChangeGestureActive());

    const std::vector<Event> expected { { Event::began }, { Event::ended } };
    EXPECT_EQ (sync.get(), expected);
    ASSERT_TRUE (pumpUntil ([&] { return async.size() == 2; }));
    EXPECT_EQ (async.get(), expected);

    const int hostBegins = GetParam() == ParameterMode::automatable ? 1 : 0;
    EXPECT_EQ (f.processor.hostGesturesBegun.load(), hostBegins);
    EXPECT_EQ (f.processor.hostGesturesEnded.load(), hostBegins);

    // After the unmatched end, a begin is again the outermost.
    f.parameter->beginChangeGesture();
    // The third event is this new began. Had the unmatched end at the start pushed the count to
    // -1, the begins after it would have been off by one.
    EXPECT_EQ (sync.size(), 3u);
    f.parameter->endChangeGesture();

    f.parameter->removeListener (&sync);
    f.parameter->removeAsyncListener (&async);
}

TEST_P (Notification, RegisteringDuringAGestureGivesTheValueThenTheGesture)
{
    Fixture f (GetParam());
    f.parameter->setValue (0.4f);
    f.parameter->beginChangeGesture();

    // Registering without the second argument delivers the current state at once. Passing true, as
    // for quiet, leaves that first call out.
    FloatRecorder sync, async, quiet;
    f.parameter->addListener (&sync);
    f.parameter->addAsyncListener (&async);
    f.parameter->addListener (&quiet, true);

    const std::vector<Event> expected { { Event::changed, 0.4f }, { Event::began } };
    EXPECT_EQ (sync.get(), expected);
    EXPECT_EQ (async.get(), expected); // at once, not queued
    EXPECT_EQ (quiet.size(), 0u);

    // Registering twice keeps one registration.
    f.parameter->addListener (&sync, true);
    f.parameter->setValue (0.6f);
    // Value, began and one change make three. A second registration would have delivered 0.6 twice
    // and made it four.
    EXPECT_EQ (sync.size(), 3u);

    f.parameter->endChangeGesture();
    f.parameter->removeListener (&sync);
    f.parameter->removeListener (&quiet);
    f.parameter->removeAsyncListener (&async);
    f.parameter->removeAsyncListener (&async); // absent: ignored
}

TEST_P (Notification, AFullQueueKeepsTheFirst99ChangesInOrder)
{
    Fixture f (GetParam());
    FloatRecorder async;
    f.parameter->addAsyncListener (&async, true);

    std::vector<double> written;
    std::thread audio ([&] {
        for (int i = 1; i <= 150; ++i)
            hostSet (f, (float) i / 1000.0f);
    });
    // The test thread is the message thread and does not pump while it joins, so nothing leaves
    // the queue during the 150 writes. The last 51 find it full and are dropped.
    audio.join();

    // Built with the same float expression as the writes and then widened, so the values can be
    // compared exactly.
    for (int i = 1; i <= 150; ++i)
        written.push_back ((double) ((float) i / 1000.0f));

    ASSERT_TRUE (pumpUntil ([&] { return async.size() >= 99; }));
    // Keeps pumping after the 99th event, so that a surplus one would show up in the count.
    pumpMessages (50);

    const auto received = async.values();
    ASSERT_EQ (received.size(), 99u);
    // The length comes from received, so only the first 99 of the 150 written values are compared.
    EXPECT_TRUE (std::equal (received.begin(), received.end(), written.begin()));
    // Only notifications are lost. The parameter itself holds the last value written, 150 / 1000.
    EXPECT_FLOAT_EQ (f.parameter->getValue(), 0.15f);

    // The queue works again once drained.
    async.clear();
    hostSet (f, 0.9f);
    ASSERT_TRUE (pumpUntil ([&] { return async.size() == 1; }));

    f.parameter->removeAsyncListener (&async);
}

TEST_P (Notification, WithoutAsyncListenersNothingIsQueued)
{
    Fixture f (GetParam());
    for (int i = 1; i <= 10; ++i)
        hostSet (f, (float) i / 100.0f);

    FloatRecorder async;
    // Registered after the writes and without a first call. Any event queued earlier would now be
    // delivered to this recorder and fail the count.
    f.parameter->addAsyncListener (&async, true);
    pumpMessages (50);
    EXPECT_EQ (async.size(), 0u);
    f.parameter->removeAsyncListener (&async);
}

TEST_P (Notification, AListenerMayRemoveItselfDuringTheWalk)
{
    Fixture f (GetParam());
    FloatRecorder first, second, third;
    f.parameter->addListener (&first, true);
    f.parameter->addListener (&second, true);
    f.parameter->addListener (&third, true);

    // Both callbacks change the listener list while it is being walked. All three must still be
    // called exactly once for this change, so a removal may neither skip a neighbour nor call it
    // twice.
    third.onChange = [&] (float) { f.parameter->removeListener (&third); };
    second.onChange = [&] (float) { f.parameter->removeListener (&second); };

    f.parameter->setValue (0.5f);
    EXPECT_EQ (first.size(), 1u);
    EXPECT_EQ (second.size(), 1u);
    EXPECT_EQ (third.size(), 1u);

    f.parameter->setValue (0.6f);
    EXPECT_EQ (first.size(), 2u);
    EXPECT_EQ (second.size(), 1u);
    EXPECT_EQ (third.size(), 1u);

    // The other two have already removed themselves.
    f.parameter->removeListener (&first);
}

TEST_P (Notification, TwoThreadsWritingAtOnceQueueWholeEvents)
{
    Fixture f (GetParam());
    FloatRecorder async;
    f.parameter->addAsyncListener (&async, true);

    // 2 x 45 distinct values: every write is a change and the queue never fills.
    const auto valueOf = [] (int thread, int i) { return (float) (thread * 100 + i + 1) / 1000.0f; };

    // Holds both writers back until both threads exist, so that their writes really overlap.
    std::atomic<bool> go { false };
    const auto writer = [&] (int thread) {
        while (! go.load())
            std::this_thread::yield();

        for (int i = 0; i < 45; ++i)
            hostSet (f, valueOf (thread, i));
    };

    // Thread 0 writes 0.001 to 0.045 and thread 5 writes 0.501 to 0.545. The ranges do not
    // overlap, so a value tells which thread wrote it.
    std::thread a (writer, 0), b (writer, 5);
    go = true;
    a.join();
    b.join();

    ASSERT_TRUE (pumpUntil ([&] { return async.size() >= 90; }));
    pumpMessages (20);

    const auto received = async.values();
    ASSERT_EQ (received.size(), 90u);

    // Each thread's values arrive complete and in its own order.
    for (const int thread : { 0, 5 })
    {
        std::vector<double> fromThread;

        for (const auto v : received)
            if ((v < 0.1) == (thread == 0))
                fromThread.push_back (v);

        ASSERT_EQ (fromThread.size(), 45u);

        for (int i = 0; i < 45; ++i)
            EXPECT_EQ (fromThread[(size_t) i], (double) valueOf (thread, i));
    }

    f.parameter->removeAsyncListener (&async);
}

INSTANTIATE_TEST_SUITE_P (Variants, Notification, ::testing::Values (ParameterMode::nonAutomatable, ParameterMode::automatable));

//==============================================================================
// The audio thread must never wait for the message thread's delivery of asynchronous events.
TEST (NotificationLocking, HostAutomationDoesNotWaitForADeliveryInProgress)
{
    Fixture f (ParameterMode::automatable);

    juce::WaitableEvent audioDone;
    std::atomic<bool> audioFinishedInTime { false };
    std::thread audio;

    struct BlockingListener : ppf::ParameterFloat::Listener
    {
        void parameterChanged (juce::StringRef, float) override
        {
            // Only the first call blocks. The writes made meanwhile, including the callback's own,
            // cause further deliveries that must just pass.
            if (calls++ == 0)
                onFirstCall();
        }

        std::function<void()> onFirstCall;
        int calls = 0;
    } listener;

    listener.onFirstCall = [&] {
        // Inside the delivery on the message thread: the host automates meanwhile.
        audio = std::thread ([&] {
            for (int i = 1; i <= 50; ++i)
                f.host().setValueNotifyingHost ((float) i / 100.0f);

            audioDone.signal();
        });

        // The message thread waits here with the delivery still in progress. If a host write
        // needed anything the delivery holds, the signal would not come and the wait would return
        // false after ten seconds.
        audioFinishedInTime = audioDone.wait (10000);

        // A delivered callback may write the parameter itself.
        f.parameter->setValue (0.05f);
    };

    f.parameter->addAsyncListener (&listener, true);
    f.parameter->setValue (0.01f);

    // Longer than the ten-second wait inside the callback, so a blocked audio thread is reported
    // by the expectation below. The thread object is filled in by the first call, so join() must
    // come after this check.
    ASSERT_TRUE (pumpUntil ([&] { return listener.calls > 0; }, 15000));
    audio.join();
    EXPECT_TRUE (audioFinishedInTime.load());

    pumpMessages (50);
    f.parameter->removeAsyncListener (&listener);
}

// A delivered callback that writes the parameter while the host automates it: no deadlock.
TEST (NotificationLocking, DeliveredCallbackWritesWhileTheHostAutomates)
{
    Fixture f (ParameterMode::automatable);
    FloatRecorder async;
    std::atomic<int> writes { 0 };
    async.onChange = [&] (float v) {
        // The callback's own 0.25 is delivered too. The threshold keeps it from causing another
        // write.
        if (v > 0.5f)
        {
            ++writes;
            f.parameter->setValue (0.25f);
        }
    };
    f.parameter->addAsyncListener (&async, true);

    std::atomic<bool> done { false };
    std::thread audio ([&] {
        // Alternating two values makes successive host writes differ, and both lie above the
        // callback's threshold.
        for (int i = 0; i < 20000; ++i)
            f.host().setValueNotifyingHost ((i % 2) == 0 ? 0.75f : 0.9f);

        done = true;
    });

    // Pumps instead of joining at once, because deliveries have to run while the host writes. The
    // time limit turns a deadlock into a failure.
    ASSERT_TRUE (pumpUntil ([&] { return done.load(); }, 20000));
    audio.join();
    // The changes reach the message thread with the delivery timer's next period, which a loaded
    // machine may hold back well beyond it.
    EXPECT_TRUE (pumpUntil ([&] { return writes.load() > 0; }, 20000));
    f.parameter->removeAsyncListener (&async);
}
