/*
 * Tests PresetBackend through a stub without presets, so what is exercised is the current preset,
 * the listener list and the delivery between threads. Calls on the test's own thread reach
 * listeners before they return, while calls from another std::thread leave a request that is
 * delivered once pumpPendingMessages runs the message loop. Recorded events show the values sent,
 * and a log shared by tagged listeners shows their order. A listener declared after its backend
 * dies first, so it has to be off the list by the end of the test.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace presettest;

namespace
{
// The interface alone: no presets.
struct EmptyBackend : PresetBackend
{
    int getNumPresets() const override { return 0; }
    juce::String getPresetName (int) const override { return {}; }
};

// Appends its tag to a shared log when called, and may run an action inside its callback.
struct TaggedListener : PresetBackend::Listener
{
    TaggedListener (std::vector<int>& logToUse, int tagToUse) : log (logToUse), tag (tagToUse) {}

    void presetListChanged (PresetBackend&) override { called(); }
    void currentPresetChanged (PresetBackend&, const juce::String&, int, bool) override { called(); }

    void called()
    {
        log.push_back (tag);

        // The tag is logged before the action runs, so a listener that removes itself still shows
        // up for this call. The check is needed because calling an empty std::function throws.
        if (action)
            action();
    }

    // Held by reference so that several listeners write one sequence; the vector has to outlive
    // them.
    std::vector<int>& log;
    int tag;
    std::function<void()> action;
};
} // namespace

TEST (PresetBackend, StartsEmptyAndRefusesEveryOperation)
{
    EmptyBackend backend;

    EXPECT_EQ (backend.currentPresetIndex.get(), 0);
    EXPECT_TRUE (backend.currentPresetName.get().isEmpty());
    EXPECT_FALSE (backend.currentPresetModified.get());

    EXPECT_FALSE (backend.canLoad() || backend.canSaveAs() || backend.canModify() || backend.canDelete());
    EXPECT_FALSE (backend.isUserPreset (1));
    EXPECT_FALSE (backend.loadPreset (1));
    EXPECT_FALSE (backend.renamePreset (1, "x"));
    // saveAs reports a refusal as 0, not as false.
    EXPECT_EQ (backend.saveAs ("x", true), 0);
    EXPECT_FALSE (backend.overwritePreset (1, "x"));
    EXPECT_FALSE (backend.deletePreset (1));
}

TEST (PresetBackend, SetCurrentPresetNotifiesOnlyWhatChanged)
{
    EmptyBackend backend;
    RecordingListener listener;
    backend.addListener (&listener);

    backend.setCurrentPreset ("Halls\\Big Hall", 9, false);
    ASSERT_EQ (listener.events.size(), 1u);
    EXPECT_EQ (listener.events[0].name, "Halls\\Big Hall");
    EXPECT_EQ (listener.events[0].index, 9);

    backend.setCurrentPreset ("Halls\\Big Hall", 9, false);
    EXPECT_EQ (listener.events.size(), 1u) << "the same values send nothing";

    // Each row differs in one field from the state left by the row before, the first from index 9
    // with false, so the rows depend on their order. With the flag and index already at true and
    // 10, the last row shows that names are compared with case.
    struct Change
    {
        const char* name;
        int index;
        bool modified;
    };

    // Only the flag, only the number, only the letter case.
    for (const auto& c : { Change { "Halls\\Big Hall", 9, true }, Change { "Halls\\Big Hall", 10, true }, Change { "halls\\big hall", 10, true } })
    {
        listener.clear();
        backend.setCurrentPreset (c.name, c.index, c.modified);
        ASSERT_EQ (listener.events.size(), 1u) << c.name;
        EXPECT_EQ (listener.events[0].name, c.name);
        EXPECT_EQ (listener.events[0].index, c.index);
        EXPECT_EQ (listener.events[0].modified, c.modified);
    }

    backend.removeListener (&listener);
}

TEST (PresetBackend, ListenersAreCalledLastFirstOnceEachAndMayRemoveThemselves)
{
    EmptyBackend backend;
    std::vector<int> log;
    TaggedListener a (log, 1), b (log, 2), c (log, 3);

    backend.addListener (&a);
    backend.addListener (&b);
    // The second registration of b must have no effect: the log below holds a single 2.
    backend.addListener (&b);
    backend.addListener (nullptr);
    backend.addListener (&c);

    backend.notifyPresetListChanged();
    EXPECT_EQ (log, (std::vector<int> { 3, 2, 1 })) << "no duplicate, no null";

    // b removes itself during the delivery: a still gets its call, nobody gets two.
    log.clear();
    b.action = [&] { backend.removeListener (&b); };
    backend.notifyCurrentPresetChanged();
    EXPECT_EQ (log, (std::vector<int> { 3, 2, 1 }));

    log.clear();
    backend.notifyCurrentPresetChanged();
    EXPECT_EQ (log, (std::vector<int> { 3, 1 }));

    // c removes everybody: the delivery stops without calling past the end.
    log.clear();
    // By now b is gone and the list holds a and c. Being the later one, c is called first and
    // empties the list from inside its own callback, so a, which was still to come, gets nothing
    // and the log ends at 3. This also leaves no listener registered when the test ends.
    c.action = [&] { backend.removeListener (&a); backend.removeListener (&c); };
    backend.notifyPresetListChanged();
    EXPECT_EQ (log, (std::vector<int> { 3 }));
}

TEST (PresetBackend, RequestsFromOtherThreadsCoalesceAndCarryTheLatestValues)
{
    EmptyBackend backend;
    RecordingListener listener;
    backend.addListener (&listener);

    std::thread host ([&] {
        backend.setCurrentPreset ("Rooms\\Small Room", 18, false);
        backend.setCurrentPreset ("Rooms\\Piano Room", 17, true);
    });
    // Joining first means that both calls have finished, yet no message loop has run, so the list
    // of events must still be empty.
    host.join();

    EXPECT_TRUE (listener.events.empty()) << "nothing is delivered on the calling thread";

    pumpPendingMessages();
    // Two changes give one event with the values of the second: 17 and the Piano Room, not 18.
    ASSERT_EQ (listener.events.size(), 1u);
    EXPECT_EQ (listener.events[0].name, "Rooms\\Piano Room");
    EXPECT_EQ (listener.events[0].index, 17);
    EXPECT_TRUE (listener.events[0].modified);

    backend.removeListener (&listener);
}

TEST (PresetBackend, ADirectDeliveryAnswersAPendingRequestAndTheListComesFirst)
{
    EmptyBackend backend;
    RecordingListener listener;
    backend.addListener (&listener);

    // The thread is joined within the statement, so its request is already pending when the direct
    // call follows.
    std::thread ([&] { backend.notifyPresetListChanged(); }).join();
    backend.notifyPresetListChanged();
    EXPECT_EQ (listener.count (true), 1);

    pumpPendingMessages();
    EXPECT_EQ (listener.count (true), 1) << "the pending request was already answered";

    listener.clear();
    // The requests are made in the opposite order to the expected delivery, so the list coming
    // first cannot be a result of call order.
    std::thread ([&] {
        backend.notifyCurrentPresetChanged();
        backend.notifyPresetListChanged();
    }).join();

    pumpPendingMessages();
    ASSERT_EQ (listener.events.size(), 2u);
    EXPECT_TRUE (listener.events[0].isList);
    EXPECT_FALSE (listener.events[1].isList);

    backend.removeListener (&listener);
}

TEST (PresetBackend, DestroyingTheBackendCancelsAPendingDelivery)
{
    // Declared outside the block so that it outlives the backend and can show a late event.
    RecordingListener listener;

    {
        EmptyBackend backend;
        backend.addListener (&listener);
        std::thread ([&] { backend.setCurrentPreset ("x", 1, false); }).join();
    }

    // Runs whatever the destroyed backend may have left in the queue; a delivery that was not
    // cancelled would surface here.
    pumpPendingMessages();
    EXPECT_TRUE (listener.events.empty());
}

// A host thread reads the current preset (program names, state saves) while the message thread
// changes it: every read gives one of the values written, whole; values set together by
// setCurrentPreset are read together by getCurrentPreset.
TEST (PresetBackend, HostThreadsNeverSeeAHalfChangedCurrentPreset)
{
    EmptyBackend backend;
    // The lengths are far apart, 14 and 400 characters, so a read that mixed the two would match
    // neither.
    const juce::String names[] = { "Halls\\Big Hall", juce::String::repeatedString ("Special\\A long name ", 20) };
    // An empty name counts as written because the reader may run before the first change.
    const auto isWritten = [&] (const juce::String& name) { return name.isEmpty() || name == names[0] || name == names[1]; };

    // The second round writes the name alone. The index stays at 2 from the last call of the first
    // round, even beside names[0], so name and index are compared in the first round only.
    for (const auto together : { true, false })
    {
        std::atomic<bool> stop { false };
        std::atomic<int> bad { 0 };

        std::thread reader ([&] {
            while (! stop.load())
            {
                const auto current = backend.getCurrentPreset();
                // This is a separate read, and a write may fall between it and the one above. The
                // two names are therefore each checked alone, not against each other.
                const juce::String name = backend.currentPresetName;

                if (! isWritten (name) || ! isWritten (current.name))
                    ++bad;

                // Index 0 means that nothing has been set yet, and it would also read before the
                // start of names.
                if (together && current.index != 0 && current.name != names[current.index - 1])
                    ++bad;
            }
        });

        for (int i = 0; i < 20000; ++i)
        {
            // Index 1 goes with names[0] and index 2 with names[1], which is the pairing the
            // reader checks.
            if (together)
                backend.setCurrentPreset (names[i % 2], i % 2 + 1, i % 3 == 0);
            else
                backend.currentPresetName = names[i % 2];
        }

        stop = true;
        // The reader uses stop and bad by reference, so it must end before they go out of scope
        // and before the count is read.
        reader.join();
        EXPECT_EQ (bad.load(), 0) << (together ? "setCurrentPreset" : "written directly");
    }

    pumpPendingMessages();
}
