#include "PresetTestSupport.h"

#include "foundation/Constants.h"
#include "presets/GlobalDspResources.h"
#include "resources/FactoryPresetBank.h"

#include <gtest/gtest.h>

#include <thread>

using namespace presettest;

namespace
{
std::unique_ptr<juce::XmlElement> builtInBank()
{
    return XmlFactoryPresetDatabase::parseXmlText (juce::String::fromUTF8 (factoryPresetBankData, factoryPresetBankSize));
}

// The number n makes one state differ from another, so a test can tell which of them was saved or
// loaded.
juce::MemoryBlock userState (int n)
{
    return stateBlock ("<PluginStateXml verMaj=\"1\" verMin=\"0\"><parameters n=\"" + juce::String (n) + "\"/></PluginStateXml>");
}

// The built-in bank, a user folder and one backend over them, as one processor has it.
class Backend : public ::testing::Test
{
protected:
    juce::File userFolder() const { return temp.folder.getChildFile ("User Presets"); }
    juce::File userFile (const juce::String& path) const { return userFolder().getChildFile (path); }

    // Saves a state without permission to overwrite. The result is the new preset's number, 0 when
    // nothing was saved, or -1 when the name belongs to a factory preset.
    int add (const juce::String& name, int n)
    {
        source.state = userState (n);
        return backend.saveAs (name, false);
    }

    // The listener is declared after the backend and so is destroyed before it, which is why
    // TearDown has to take it off first.
    void SetUp() override { backend.addListener (&listener); }
    void TearDown() override { backend.removeListener (&listener); }

    // Members are constructed in this order, and it matters: the user database takes its folder
    // from temp, and the backend is handed the four objects declared between temp and itself.
    TemporaryFolder temp;
    XmlFactoryPresetDatabase factory { builtInBank(), {} };
    XmlUserPresetDatabase user { bundleIdentifier, userFolder(), ".xmlpreset" };
    RecordingTarget target;
    FixedSource source;
    FactoryPresetBackend backend { factory, user, target, source };
    RecordingListener listener;
};
} // namespace

TEST_F (Backend, WithTheBankAloneThereAreFortyFactoryPresets)
{
    EXPECT_TRUE (backend.canLoad() && backend.canSaveAs() && backend.canModify() && backend.canDelete());
    ASSERT_EQ (backend.getNumPresets(), 40);

    for (int number = 1; number <= 40; ++number)
        EXPECT_FALSE (backend.isUserPreset (number)) << number;

    // Numbers here are one higher than the database's own indices: preset 9 is the bank's entry 8.
    EXPECT_EQ (backend.getPresetName (1), "-- Default --");
    EXPECT_EQ (backend.getPresetName (9), "Halls\\Big Hall Bright");
    EXPECT_TRUE (backend.getPresetName (0).isEmpty());
    EXPECT_TRUE (backend.getPresetName (41).isEmpty());

    // Below the range, just past its end, and negative: each is refused, and neither the target
    // nor the listener hears of it.
    for (const auto number : { 0, 41, -3 })
        EXPECT_FALSE (backend.loadPreset (number)) << number;

    EXPECT_TRUE (target.blocks.empty());
    EXPECT_TRUE (listener.events.empty());
}

TEST_F (Backend, LoadingHandsTheBlockOverAndMakesThePresetCurrent)
{
    ASSERT_TRUE (backend.loadPreset (1));
    ASSERT_EQ (target.blocks.size(), 1u);
    EXPECT_EQ (xmlTextOf (target.blocks[0]), "<DEFAULT_PRESET/>");

    ASSERT_EQ (listener.events.size(), 1u);
    EXPECT_FALSE (listener.events[0].isList);
    EXPECT_EQ (listener.events[0].name, "-- Default --");
    EXPECT_EQ (listener.events[0].index, 1);
    EXPECT_FALSE (listener.events[0].modified);

    // Loading clears the modified mark; loading the same unchanged preset again sends nothing.
    backend.setCurrentPreset ("-- Default --", 1, true);
    // Drops whatever setting the mark has sent, so that only the events of the load are counted.
    listener.clear();
    // The name and number stay the same, but the mark goes from set to clear, and that change
    // alone is worth an event.
    ASSERT_TRUE (backend.loadPreset (1));
    ASSERT_EQ (listener.events.size(), 1u);
    EXPECT_FALSE (listener.events[0].modified);
    listener.clear();
    ASSERT_TRUE (backend.loadPreset (1));
    EXPECT_TRUE (listener.events.empty());

    // The first user preset follows directly after the 40 factory ones.
    ASSERT_EQ (add ("Mine", 5), 41);
    ASSERT_TRUE (backend.loadPreset (41));
    EXPECT_EQ (target.blocks.back(), userState (5));
    EXPECT_EQ (backend.getCurrentPreset().name, "Mine");
    EXPECT_EQ (backend.getCurrentPreset().index, 41);
}

TEST_F (Backend, FactoryNamesAreProtectedExactlyAndBeforeAnyStateIsTaken)
{
    // All these spellings clean to the same factory name: blanks beside a separator go, a slash
    // becomes a backslash, and doubled or leading separators collapse. Permission to overwrite
    // makes no difference. The result is -1, not the 0 of other refusals.
    for (const auto* name : { "Halls\\Big Hall", "Halls \\ Big Hall", " Halls\\ Big Hall ", "Halls/Big Hall", "Halls\\\\Big Hall", "\\Halls\\Big Hall" })
        EXPECT_EQ (backend.saveAs (name, true), -1) << name;

    // The name is checked before the source is asked for its state.
    EXPECT_EQ (source.requests, 0);
    EXPECT_TRUE (listener.events.empty());

    // Another letter case is a name of its own.
    EXPECT_EQ (add ("halls\\big hall", 1), 41);
    // The part before the separator becomes a subfolder of the user folder.
    EXPECT_TRUE (userFile ("halls/big hall.xmlpreset").existsAsFile());

    // Preset 41 is a user preset and may be changed, but not into a factory name. The list must
    // still show its old name afterwards.
    EXPECT_FALSE (backend.renamePreset (41, "Halls\\Big Hall"));
    EXPECT_FALSE (backend.overwritePreset (41, "Rooms\\Small Room"));
    EXPECT_EQ (backend.getPresetName (41), "halls\\big hall");

    // Factory presets are never renamed, overwritten or deleted.
    EXPECT_FALSE (backend.renamePreset (8, "Mine"));
    EXPECT_FALSE (backend.overwritePreset (8, "Mine"));
    EXPECT_FALSE (backend.deletePreset (8));
    // Only one user preset exists, so 42 is past the end.
    EXPECT_FALSE (backend.deletePreset (42));
}

TEST_F (Backend, SaveAsAppendsCleansAndRefusesWhatItMayNotWrite)
{
    listener.clear();
    ASSERT_EQ (add (" Rooms / My Room ", 1), 41);
    EXPECT_EQ (backend.getPresetName (41), "Rooms\\My Room");
    EXPECT_TRUE (userFile ("Rooms/My Room.xmlpreset").existsAsFile());
    EXPECT_EQ (listener.count (true), 1);
    EXPECT_EQ (listener.count (false), 0) << "a new preset does not become current";

    ASSERT_EQ (add ("Aaa", 2), 42) << "appended until the next rescan";

    // None of these leaves a usable name: a trailing separator has no preset name after it, and
    // ":*?" consists only of characters that are taken out.
    for (const auto* name : { "\\\\", "Rooms\\", "", "   ", ":*?" })
        EXPECT_EQ (add (name, 3), 0) << name;

    // An existing name is not overwritten unless asked, nor by an identical state.
    const auto before = userFile ("Aaa.xmlpreset").loadFileAsString();
    // First without permission to overwrite, then with permission but with the state the file
    // already holds. Both return 0 and leave the file as it was.
    EXPECT_EQ (add ("Aaa", 9), 0);
    source.state = userState (2);
    EXPECT_EQ (backend.saveAs ("Aaa", true), 0);
    EXPECT_EQ (userFile ("Aaa.xmlpreset").loadFileAsString(), before);

    source.state = userState (9);
    listener.clear();
    // With permission and a different state, the preset keeps its number and the list does not
    // grow.
    EXPECT_EQ (backend.saveAs ("Aaa", true), 42);
    EXPECT_EQ (listener.count (true), 1);
    EXPECT_EQ (backend.getNumPresets(), 42);

    // No state to save: nothing is written.
    source.state.reset();
    EXPECT_EQ (backend.saveAs ("Empty", false), 0);
    EXPECT_FALSE (userFile ("Empty.xmlpreset").exists());
}

TEST_F (Backend, OverwritingRenamingAndDeletingTheCurrentPreset)
{
    ASSERT_EQ (add ("Halls\\Mine", 1), 41);
    ASSERT_TRUE (backend.loadPreset (41));
    // Marked modified so that the steps below can show which of them keep the mark and which clear
    // it.
    backend.setCurrentPreset ("Halls\\Mine", 41, true);
    listener.clear();

    // Renaming keeps the modified mark, then the list changes.
    ASSERT_TRUE (backend.renamePreset (41, "Halls\\Ours"));
    ASSERT_EQ (listener.events.size(), 2u);
    // The event for the current preset comes first and the one for the list second. The same order
    // holds for overwriting and deleting below.
    EXPECT_EQ (listener.events[0].name, "Halls\\Ours");
    EXPECT_TRUE (listener.events[0].modified);
    EXPECT_TRUE (listener.events[1].isList);

    // Saving over it clears the mark.
    listener.clear();
    source.state = userState (2);
    ASSERT_TRUE (backend.overwritePreset (41, "Halls\\Ours"));
    ASSERT_EQ (listener.events.size(), 2u);
    EXPECT_FALSE (listener.events[0].modified);
    EXPECT_EQ (listener.events[0].index, 41);
    EXPECT_TRUE (listener.events[1].isList);
    // The renamed file was written over in place; neither the old name nor a second file is left.
    EXPECT_TRUE (user.getNumPresets() == 1 && userFile ("Halls/Ours.xmlpreset").existsAsFile());

    // Saving as its own name when it is current keeps the current preset as it is.
    source.state = userState (3);
    backend.setCurrentPreset ("Halls\\Ours", 41, true);
    listener.clear();
    // Unlike overwritePreset above, saveAs leaves the current preset and its mark alone, even when
    // it writes to that very preset.
    ASSERT_EQ (backend.saveAs ("Halls\\Ours", true), 41);
    EXPECT_EQ (listener.count (false), 0);
    EXPECT_TRUE (backend.getCurrentPreset().modified);

    // Deleting leaves its name current, without a number, marked modified.
    listener.clear();
    ASSERT_TRUE (backend.deletePreset (41));
    ASSERT_EQ (listener.events.size(), 2u);
    EXPECT_EQ (listener.events[0].name, "Halls\\Ours");
    // Index 0 means that the current name is in no list. Real numbers start at 1.
    EXPECT_EQ (listener.events[0].index, 0);
    EXPECT_TRUE (listener.events[0].modified);
    EXPECT_TRUE (listener.events[1].isList);
    EXPECT_EQ (backend.getNumPresets(), 40);
    // The subfolder goes together with the last preset in it.
    EXPECT_FALSE (userFile ("Halls").exists());

    // Failures send nothing.
    listener.clear();
    EXPECT_FALSE (backend.deletePreset (41));
    EXPECT_FALSE (backend.renamePreset (41, "X"));
    EXPECT_FALSE (backend.overwritePreset (41, "X"));
    EXPECT_TRUE (listener.events.empty());
}

TEST_F (Backend, ReloadFindsTheCurrentUserPresetByItsName)
{
    // B is saved first and gets 41, A is appended as 42. The list is not sorted until the rescan
    // below.
    ASSERT_EQ (add ("B", 1), 41);
    ASSERT_EQ (add ("A", 2), 42);
    ASSERT_TRUE (backend.loadPreset (41));

    // A rescan sorts the list: B moves to 42.
    listener.clear();
    backend.reloadUserPresets();
    EXPECT_EQ (backend.getPresetName (42), "B");
    ASSERT_EQ (listener.events.size(), 2u);
    // The current preset is followed by name from 41 to 42. A new number does not make it
    // modified.
    EXPECT_EQ (listener.events[0].index, 42);
    EXPECT_FALSE (listener.events[0].modified);
    EXPECT_TRUE (listener.events[1].isList);

    // Its file renamed on disk: it is gone from the list.
    ASSERT_TRUE (userFile ("B.xmlpreset").moveFileTo (userFile ("C.xmlpreset")));
    listener.clear();
    backend.reloadUserPresets();
    // The file lives on as C with the same content, but only the name is looked up. What is left
    // is the state of a deleted preset: its name, no number, and the modified mark.
    const auto current = backend.getCurrentPreset();
    EXPECT_EQ (current.name, "B");
    EXPECT_EQ (current.index, 0);
    EXPECT_TRUE (current.modified);
    EXPECT_TRUE (listener.events.back().isList);

    // A current factory preset is left alone.
    ASSERT_TRUE (backend.loadPreset (5));
    listener.clear();
    backend.reloadUserPresets();
    // User presets come after the factory ones, so a rescan cannot move number 5, and the list
    // event is the only one.
    ASSERT_EQ (listener.events.size(), 1u);
    EXPECT_TRUE (listener.events[0].isList);
    EXPECT_EQ (backend.getCurrentPreset().index, 5);
}

// Two instances of the module share the databases: each sees what the other saved; only the
// one that acted notifies its listeners.
TEST_F (Backend, TwoBackendsOverTheSameDatabasesSeeEachOthersChanges)
{
    // The second backend has a target and a source of its own and shares just the two databases.
    RecordingTarget otherTarget;
    FixedSource otherSource (userState (7));
    FactoryPresetBackend other (factory, user, otherTarget, otherSource);

    ASSERT_EQ (other.saveAs ("Theirs", false), 41);
    EXPECT_EQ (backend.getNumPresets(), 41);
    EXPECT_EQ (backend.getPresetName (41), "Theirs");
    // This listener is registered with the first backend, and the second one did the saving.
    EXPECT_TRUE (listener.events.empty());

    ASSERT_TRUE (backend.loadPreset (41));
    EXPECT_EQ (target.blocks.back(), userState (7));

    ASSERT_TRUE (backend.renamePreset (41, "Ours"));
    EXPECT_EQ (other.getPresetName (41), "Ours");
}

// The numbered list changes under an instance when another one deletes, saves or rescans. Preset
// N then names some other preset, and acting on N would hit the wrong file.
TEST_F (Backend, AStaleNumberNeverActsOnAnotherPreset)
{
    ASSERT_EQ (add ("X", 1), 41);
    ASSERT_EQ (add ("Y", 2), 42);
    ASSERT_EQ (add ("Z", 3), 43);
    // Y becomes the current preset of this backend, under number 42.
    ASSERT_TRUE (backend.loadPreset (42));

    RecordingTarget otherTarget;
    FixedSource otherSource;
    FactoryPresetBackend other (factory, user, otherTarget, otherSource);
    // With X gone, Y moves down to 41 and Z to 42, while this backend still takes 42 for Y.
    ASSERT_TRUE (other.deletePreset (41));

    // 42 now names Z, not the Y this instance shows.
    ASSERT_EQ (backend.getPresetName (42), "Z");
    const auto filesBefore = listFiles (userFolder());
    const auto zBefore = userFile ("Z.xmlpreset").loadFileAsString();
    listener.clear();

    source.state = userState (9);
    // The three saves above have been counted already, so the count starts again here.
    source.requests = 0;
    // Refused although 42 exists and the name passed is the one it has now. Going by the number
    // alone would have written over Z.
    EXPECT_FALSE (backend.overwritePreset (42, backend.getPresetName (42)));
    EXPECT_FALSE (backend.renamePreset (42, "Renamed"));
    EXPECT_FALSE (backend.deletePreset (42));

    EXPECT_EQ (listFiles (userFolder()), filesBefore);
    EXPECT_EQ (userFile ("Z.xmlpreset").loadFileAsString(), zBefore);
    EXPECT_EQ (source.requests, 0);
    EXPECT_TRUE (listener.events.empty());

    // After a rescan the preset is found again, and acting on it works.
    backend.reloadUserPresets();
    // The rescan finds Y by its name under 41, which brings the backend and the list together
    // again.
    ASSERT_EQ (backend.getCurrentPreset().index, 41);
    EXPECT_TRUE (backend.renamePreset (41, "Y2"));
    EXPECT_TRUE (userFile ("Y2.xmlpreset").existsAsFile());
    EXPECT_TRUE (userFile ("Z.xmlpreset").existsAsFile());
}

TEST (PresetNames, CleaningAName)
{
    struct Case
    {
        const char* name;
        const char* cleaned;
    };

    // Backslashes are doubled in these literals, so the fifth case is "a", three separators and
    // "b", which collapse to one. A name that ends in a separator comes out empty, which saveAs
    // refuses.
    const Case cases[] = {
        { "Halls\\Big Hall", "Halls\\Big Hall" },
        { "  Halls \\ Big Hall  ", "Halls\\Big Hall" },
        { "Halls  \\  Big", "Halls \\ Big" },     // one blank on each side goes
        { "Halls/Big/Hall", "Halls\\Big\\Hall" }, // the platform's separator
        { "a\\\\\\b", "a\\b" },
        { "\\\\Lead", "Lead" },
        { "Trail\\", "" },
        { "\\\\", "" },
        { "  ", "" },
        { "a\"#@,;:<>*^|?b", "ab" },
        { "C:Drive", "C:Drive" }, // createLegalPathName keeps a drive prefix; the database drops it
        { "..\\Up", "..\\Up" },   // the database refuses the relative-path marker
    };

    for (const auto& c : cases)
        EXPECT_EQ (FactoryPresetBackend::cleanPresetName (c.name), c.cleaned) << c.name;

    // A name that is too long is cut to 1024 characters, not refused.
    EXPECT_EQ (FactoryPresetBackend::cleanPresetName (juce::String::repeatedString ("x", 2000)).length(), 1024);
}

// Names that would leave the user folder, through the whole backend.
TEST_F (Backend, NamesThatWouldLeaveTheFolderWriteNothingOutsideIt)
{
    const auto outsideBefore = listFiles (temp.folder).size();
    // A full path to a place beside the user folder, not inside it.
    const auto absolute = temp.folder.getChildFile ("Escaped").getFullPathName();

    for (const auto& name : { juce::String ("..\\Escaped"), juce::String ("../Escaped"), juce::String ("Sub/../../Escaped"), absolute,
                              juce::String ("C:\\Escaped"), juce::String ("Sub\\.\\..\\Escaped") })
    {
        // A name may be refused, or cleaned into one that stays inside the folder; the test
        // accepts both. A preset that was saved is deleted again, so that the file count at the
        // end can be compared with the one at the start.
        const auto result = add (name, 1);

        if (result > 0)
        {
            EXPECT_TRUE (backend.deletePreset (result)) << name;
        }
    }

    EXPECT_EQ (listFiles (temp.folder).size(), outsideBefore);
    EXPECT_FALSE (juce::File (absolute + ".xmlpreset").exists());
    EXPECT_FALSE (temp.folder.getChildFile ("Escaped.xmlpreset").exists());
}

//==============================================================================
TEST (GlobalDspResources, OneInstancePerProcessWhileItLives)
{
    // Created first, because the default folders asked for below are expected inside it.
    TemporaryHome home;
    const auto folder = DspConfig::GlobalDspResources::getDefaultUserPresetFolder();
    EXPECT_EQ (folder, home.documents().getChildFile ("Halvenmark/Quenta/User Presets"));
    EXPECT_EQ (DspConfig::GlobalDspResources::getPresetPackFolder(), home.applicationData().getChildFile ("Halvenmark/PresetPacks/Quenta"));

    // The pack and the user preset are written before the first instance is asked for, so that it
    // finds them when it reads its folders.
    writeFile (DspConfig::GlobalDspResources::getPresetPackFolder().getChildFile ("Extra.hvmPresetPack"),
               "<AggregatedPresets><Preset name=\"Packs\\Extra\"><DEFAULT_PRESET/></Preset></AggregatedPresets>");
    writeFile (folder.getChildFile ("Halls/Mine.xmlpreset"),
               "<Preset owner=\"com.Halvenmark.Quenta\"><PluginStateXml verMaj=\"1\" verMin=\"0\"/></Preset>");

    {
        auto first = DspConfig::GlobalDspResources::getSharedInstance (folder);
        // While an instance is alive the folder argument has no effect, and the folder is not even
        // created.
        auto second = DspConfig::GlobalDspResources::getSharedInstance (home.temp.folder.getChildFile ("ignored"));

        EXPECT_EQ (first, second);
        EXPECT_FALSE (home.temp.folder.getChildFile ("ignored").exists());
        // The bank's 40 and the one from the pack, which comes last at index 40.
        EXPECT_EQ (first->factoryPresets.getNumPresets(), 41);
        EXPECT_EQ (first->factoryPresets.getPresetName (40), "Packs\\Extra");
        EXPECT_EQ (first->userPresets.getFolder(), folder);
        EXPECT_EQ (first->userPresets.getPresetName (0), "Halls\\Mine");
    }

    // The last holder gone, the next asker reads everything again.
    auto third = DspConfig::GlobalDspResources::getSharedInstance (home.temp.folder.getChildFile ("new"));
    // Both holders went out of scope above, so this is a new instance and its folder argument
    // counts again.
    EXPECT_EQ (third->userPresets.getFolder(), home.temp.folder.getChildFile ("new"));
    EXPECT_EQ (third->userPresets.getNumPresets(), 0);
}

TEST (GlobalDspResources, InstancesCreatedOnSeveralThreadsAtOnceShareOne)
{
    TemporaryHome home;
    const auto folder = home.documents().getChildFile ("User Presets");

    for (int round = 0; round < 5; ++round)
    {
        constexpr int numThreads = 6;
        // Declared inside the loop, so the instance is released when a round ends and the next
        // round has to create one again. Each thread writes only its own element, and they are
        // read after the joins, so no lock is needed.
        std::shared_ptr<DspConfig::GlobalDspResources> results[numThreads];
        std::atomic<int> ready { 0 };
        std::vector<std::thread> threads;

        for (int t = 0; t < numThreads; ++t)
        {
            threads.emplace_back ([&, t] {
                ++ready;

                // Holds every thread until all six have started, so that their calls overlap.
                // Otherwise the first could be finished before the last begins, and the race would
                // go untested.
                while (ready.load() < numThreads)
                    std::this_thread::yield();

                results[t] = DspConfig::GlobalDspResources::getSharedInstance (folder);
            });
        }

        for (auto& thread : threads)
            thread.join();

        // Compares the pointers themselves: all six threads must have received the same object.
        for (const auto& result : results)
            EXPECT_EQ (result, results[0]) << "round " << round;
    }
}
