/*
 * Checks settings that several objects and processes share through an XML file, with a small
 * shared-memory block announcing changes. A typical case prepares a file, creates settings
 * objects, changes a property of their value tree and compares three views: the tree in memory,
 * the attributes in the file, and the version and user count in the block. The fixture points HOME
 * at a fresh folder before the default path is asked for, and that order matters. A change made by
 * another object arrives while the message loop runs, so the cases that expect one bind a watch
 * first and then run the loop.
 */
#include "processor/SharedMemorySegment.h"
#include "processor/SharedSettingsVersioningController.h"
#include "processor/TzSurroundReverbSharedSettings.h"
#include "tests/support/HostileXmlCases.h"
#include "tests/support/SettingsRoundTrip.h"
#include "tests/support/SmallStackThread.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
using Attributes = std::vector<std::pair<juce::String, juce::String>>;

// A change made just after a tick waits almost a whole poll interval, so the limit is that
// interval plus the allowed slack.
constexpr int maximumDelayMs = SharedSettingsVersioningController::pollIntervalMs + SettingsRoundTrip::allowedDelayMs;

// Lists the root tag first and then the attributes in file order, so comparing two lists also
// checks the order. Index 0 is the tag and the first attribute is at index 1. A file that does not
// parse gives an empty list, which equals none of the expected ones.
Attributes attributesOf (const juce::File& file)
{
    Attributes result;

    if (auto xml = juce::parseXML (file.loadFileAsString()))
    {
        result.emplace_back ("<" + xml->getTagName() + ">", "");

        for (int i = 0; i < xml->getNumAttributes(); ++i)
            result.emplace_back (xml->getAttributeName (i), xml->getAttributeValue (i));
    }

    return result;
}

const Attributes firstStartFile { { "<SharedSettingsValueTree>", "" },
                                  { "labelMode", "0" },
                                  { "tooltipsEnabled", "1" },
                                  { "showTutorial", "1" } };

// The version block of a settings file as another process sees it.
struct Block
{
    bool exists = false;
    juce::uint64 version = 0, instanceCount = 0;
};

// Opens the block without creating one, copies its two 64-bit words out (hence 16 bytes) and lets
// go of it on return. Looking does not raise the instance count. A missing or unusable block gives
// exists = false with version 0; a new block can also be at version 0, so only exists tells the
// two apart.
Block blockOf (const juce::File& settingsFile)
{
    SharedMemorySegment segment (SharedSettingsVersioningController::segmentNameForPath (settingsFile.getFullPathName()), 16);

    if (segment.openOrCreate (false) != SharedMemorySegment::ok)
        return {};

    const auto* words = static_cast<const juce::uint64*> (segment.getView());
    return { true, words[0], words[1] };
}

// Notes whether a bound value changed, as the editor's controls would.
struct Watch : private juce::Value::Listener
{
    // Bind the value before making the change under test: a change that came earlier does not
    // reach the listener.
    Watch (TzSurroundReverbSharedSettings& settings, const juce::Identifier& id)
        : value (settings.getValueTree().getPropertyAsValue (id, nullptr))
    {
        value.addListener (this);
    }

    ~Watch() override { value.removeListener (this); }

    // The flag is not cleared again, so one watch can prove one change; the next change needs a
    // new watch.
    void valueChanged (juce::Value&) override { changed = true; }

    bool waitForChange() const
    {
        // JUCE delivers these value changes asynchronously through the message loop, so the loop
        // must run here; a plain sleep would not let the flag change.
        return SettingsRoundTrip::runMessageLoopUntil ([this] { return changed; }, maximumDelayMs);
    }

    juce::Value value;
    bool changed = false;
};

// Every case runs in its own process with HOME in a fresh folder.
class SharedSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and 64 random bits keep test processes that run at the same time out of
        // each other's folders.
        home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("quenta-settings-home-" + juce::String (getpid()) + "-"
                                  + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE (home.createDirectory());

        if (const char* previous = std::getenv ("HOME"))
            previousHome = previous;

        // HOME must change before the next line, because the default settings path is derived from
        // it.
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        settingsFile = TzSurroundReverbSharedSettings::getDefaultSettingsFile();
        // Stops the case before its body runs if the path lies outside the fresh folder, so the
        // user's own settings are not touched.
        ASSERT_EQ (settingsFile, home.getChildFile (".config/Halvenmark/QuentaSharedSettings.xml"));
    }

    void TearDown() override
    {
        if (previousHome.isNotEmpty())
            setenv ("HOME", previousHome.toRawUTF8(), 1);

        // Settings objects are held by locals of the test body and are gone by now, so none of
        // them uses the folder while it is deleted.
        home.deleteRecursively();
    }

    static void writeFile (const juce::File& file, const juce::String& text)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
        // failure recorded.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // The null line ending makes JUCE write the text as it is, so a case can later compare the
        // file with the very string it passed in.
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
    }

    juce::File home, settingsFile;
    juce::String previousHome;
};
} // namespace

TEST_F (SharedSettingsTest, FirstStartCreatesTheFileWithTheDefaultsInOrder)
{
    // Not even the folder exists yet, so the constructor has to create it along with the file.
    ASSERT_FALSE (settingsFile.getParentDirectory().exists());

    TzSurroundReverbSharedSettings settings;
    const auto tree = settings.getValueTree();

    EXPECT_EQ (tree.getType().toString(), "SharedSettingsValueTree");
    EXPECT_EQ ((int) tree[settings.labelMode], 0);
    EXPECT_TRUE ((bool) tree[settings.tooltipsEnabled]);
    EXPECT_TRUE ((bool) tree[settings.showTutorial]);

    EXPECT_EQ (attributesOf (settingsFile), firstStartFile);
    const auto text = settingsFile.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;

    // Each default was saved once.
    EXPECT_EQ (blockOf (settingsFile).version, 3u);
    EXPECT_EQ (blockOf (settingsFile).instanceCount, 1u);
}

TEST_F (SharedSettingsTest, AFileWithOneValueKeepsItAndGainsTheDefaults)
{
    writeFile (settingsFile, "<?xml version=\"1.0\"?>\n<SharedSettingsValueTree tooltipsEnabled=\"0\"/>\n");

    TzSurroundReverbSharedSettings settings;
    const auto tree = settings.getValueTree();

    // A value loaded from XML is text, and the text "0" must still read as false in the next line.
    EXPECT_EQ (tree[settings.tooltipsEnabled], juce::var ("0"));
    EXPECT_FALSE ((bool) tree[settings.tooltipsEnabled]);
    EXPECT_EQ ((int) tree[settings.labelMode], 0);
    EXPECT_TRUE ((bool) tree[settings.showTutorial]);

    // The value already in the file keeps its place at the front and the missing defaults follow
    // in their usual order, so this list differs from that of a first start.
    const Attributes expected { { "<SharedSettingsValueTree>", "" },
                                { "tooltipsEnabled", "0" },
                                { "labelMode", "0" },
                                { "showTutorial", "1" } };
    EXPECT_EQ (attributesOf (settingsFile), expected);
}

TEST_F (SharedSettingsTest, AFileThatCannotBeReadIsNeitherUsedNorOverwrittenAtStart)
{
    struct Case
    {
        const char* what;
        const char* content; // nullptr: a folder in the file's place
    };

    // The last two cases contain tooltipsEnabled="0" while the default is 1, so a loader that took
    // over part of a truncated file or ignored the root tag would be caught below.
    const Case cases[] { { "folder", nullptr },
                         { "empty file", "" },
                         { "garbage", "\x01\x02 not <xml at all" },
                         { "truncated", "<?xml version=\"1.0\"?>\n<SharedSettingsValueTree tooltipsEnabled=\"0\" lab" },
                         { "another document", "<Other tooltipsEnabled=\"0\"/>" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The settings object of the previous round ended with its loop body, so every round
        // starts without a file and without a user of the block.
        settingsFile.getParentDirectory().deleteRecursively();

        if (c.content == nullptr)
            ASSERT_TRUE (settingsFile.createDirectory());
        else
            writeFile (settingsFile, c.content);

        TzSurroundReverbSharedSettings settings;
        auto tree = settings.getValueTree();

        EXPECT_EQ ((int) tree[settings.labelMode], 0);
        EXPECT_TRUE ((bool) tree[settings.tooltipsEnabled]);
        EXPECT_TRUE ((bool) tree[settings.showTutorial]);

        // The defaults exist in memory only: unlike on a first start, a file that is present but
        // unusable is left as it was.
        if (c.content == nullptr)
            EXPECT_TRUE (settingsFile.isDirectory());
        else
            EXPECT_EQ (settingsFile.loadFileAsString(), juce::String (c.content));

        // A change by the user writes the whole tree; a folder stays a folder.
        tree.setProperty (settings.labelMode, 1, nullptr);

        if (c.content == nullptr)
        {
            EXPECT_TRUE (settingsFile.isDirectory());
        }
        else
        {
            const Attributes expected { { "<SharedSettingsValueTree>", "" },
                                        { "labelMode", "1" },
                                        { "tooltipsEnabled", "1" },
                                        { "showTutorial", "1" } };
            EXPECT_EQ (attributesOf (settingsFile), expected);
        }
    }
}

// A file that JUCE's parser cannot survive is one that cannot be read; settings are made on a
// thread with a small stack, as a host's.
TEST_F (SharedSettingsTest, AFileTheParserCannotSurviveIsTreatedAsUnreadable)
{
    for (const auto& c : HostileXmlCase::all())
    {
        SCOPED_TRACE (c.what);
        const auto content = "<?xml version=\"1.0\"?>\n<SharedSettingsValueTree labelMode=\"1\" tooltipsEnabled=\"1\" showTutorial=\"1\">"
                             + c.content (1) + "</SharedSettingsValueTree>";
        writeFile (settingsFile, content);

        // The file says labelMode 1 and the default is 0, so the result shows which one was used;
        // -1 would mean that the thread never got as far as reading it.
        int labelMode = -1;
        ASSERT_TRUE (SmallStackThread::run ([&] {
            TzSurroundReverbSharedSettings settings;
            labelMode = (int) settings.getValueTree()[settings.labelMode];
        }));

        EXPECT_EQ (labelMode, c.accepted ? 1 : 0);

        if (! c.accepted)
        {
            EXPECT_EQ (settingsFile.loadFileAsString(), content);
        }
    }
}

TEST_F (SharedSettingsTest, AFailedReloadKeepsTheValuesWritesNothingAndIsRetried)
{
    TzSurroundReverbSharedSettings settings;
    auto tree = settings.getValueTree();
    // Moves one value away from its default, so a failed reload that fell back to the defaults
    // would show up as tooltipsEnabled turning true again.
    tree.setProperty (settings.tooltipsEnabled, false, nullptr);
    const auto versionBefore = blockOf (settingsFile).version;

    // Another process is caught writing: the file is unreadable and the version moved on.
    const juce::String halfWritten ("<?xml version=\"1.0\"?>\n<SharedSettingsValueTree label");
    writeFile (settingsFile, halfWritten);
    {
        SharedMemorySegment segment (SharedSettingsVersioningController::segmentNameForPath (settingsFile.getFullPathName()), 16);
        ASSERT_EQ (segment.openOrCreate (false), SharedMemorySegment::ok);
        // Writing the file by hand does not touch the block, so the version is raised here as
        // another process's save would. It stands at 4 after three defaults and one change, and
        // becomes 5.
        ++static_cast<juce::uint64*> (segment.getView())[0];
    }

    // Past the next tick, which finds the file unusable.
    Watch labelMode (settings, settings.labelMode);
    // The condition is never true, so the loop runs for the full time: one interval and 500 ms
    // more, enough for at least one tick.
    SettingsRoundTrip::runMessageLoopUntil ([] { return false; }, SharedSettingsVersioningController::pollIntervalMs + 500);

    EXPECT_FALSE ((bool) tree[settings.tooltipsEnabled]);
    EXPECT_EQ ((int) tree[settings.labelMode], 0);
    EXPECT_TRUE ((bool) tree[settings.showTutorial]);
    EXPECT_EQ (settingsFile.loadFileAsString(), halfWritten);
    // Still only the step made by hand: the settings object has not saved anything in response to
    // the bad file.
    EXPECT_EQ (blockOf (settingsFile).version, versionBefore + 1);

    // The writer finishes: the next tick reads the file although the version did not move again.
    writeFile (settingsFile, "<SharedSettingsValueTree labelMode=\"1\" tooltipsEnabled=\"0\" showTutorial=\"0\"/>");
    EXPECT_TRUE (labelMode.waitForChange());
    EXPECT_EQ ((int) tree[settings.labelMode], 1);
    EXPECT_FALSE ((bool) tree[settings.showTutorial]);
}

TEST_F (SharedSettingsTest, TwoSettingsObjectsInOneProcessSeeEachOther)
{
    // As the VST2 and the VST3 module loaded by one host: two objects, each with its own lock and block mapping.
    TzSurroundReverbSharedSettings first, second;
    EXPECT_EQ (blockOf (settingsFile).instanceCount, 2u);

    Watch secondTooltips (second, second.tooltipsEnabled);
    first.getValueTree().setProperty (first.tooltipsEnabled, false, nullptr);
    ASSERT_TRUE (secondTooltips.waitForChange());
    EXPECT_FALSE ((bool) secondTooltips.value.getValue());

    Watch firstLabelMode (first, first.labelMode);
    second.getValueTree().setProperty (second.labelMode, 1, nullptr);
    ASSERT_TRUE (firstLabelMode.waitForChange());
    EXPECT_EQ ((int) firstLabelMode.value.getValue(), 1);

    // The second object's save contains the first one's change as well, because it had taken over
    // tooltipsEnabled = 0 before it wrote the whole tree.
    EXPECT_EQ (attributesOf (settingsFile),
               (Attributes { { "<SharedSettingsValueTree>", "" }, { "labelMode", "1" }, { "tooltipsEnabled", "0" }, { "showTutorial", "1" } }));
}

TEST_F (SharedSettingsTest, TheLastUserRemovesTheBlockAndTheNextStartsAtVersionZero)
{
    auto first = std::make_unique<TzSurroundReverbSharedSettings>();
    auto second = std::make_unique<TzSurroundReverbSharedSettings>();
    first->getValueTree().setProperty (first->labelMode, 1, nullptr);
    // Three saves of defaults by the first object and one change make 4. The second object found a
    // complete file and had nothing to save.
    EXPECT_EQ (blockOf (settingsFile).version, 4u);
    EXPECT_EQ (blockOf (settingsFile).instanceCount, 2u);

    first.reset();
    EXPECT_EQ (blockOf (settingsFile).instanceCount, 1u);
    second.reset();
    EXPECT_FALSE (blockOf (settingsFile).exists);

    TzSurroundReverbSharedSettings next;
    // The value comes from the file, which outlives the block. As that file is complete, no
    // default is saved and the new block stays at version 0.
    EXPECT_EQ ((int) next.getValueTree()[next.labelMode], 1);
    EXPECT_TRUE (blockOf (settingsFile).exists);
    EXPECT_EQ (blockOf (settingsFile).version, 0u);
    EXPECT_EQ (blockOf (settingsFile).instanceCount, 1u);
}

TEST_F (SharedSettingsTest, ASaveReplacesTheFileInOneStep)
{
    TzSurroundReverbSharedSettings settings;
    const auto before = settingsFile.loadFileAsString();

    // A reader that opened the old file keeps reading all of it.
    const auto reader = home.getChildFile ("reader.xml");
    // A hard link names the same file data. Replacing the settings file by a rename leaves that
    // data alone, whereas writing in place would show through the link. The link lies outside the
    // settings folder so that the listing below does not contain it.
    ASSERT_EQ (link (settingsFile.getFullPathName().toRawUTF8(), reader.getFullPathName().toRawUTF8()), 0);

    settings.getValueTree().setProperty (settings.showTutorial, false, nullptr);

    EXPECT_EQ (reader.loadFileAsString(), before);
    EXPECT_EQ (attributesOf (settingsFile).back(), (std::pair<juce::String, juce::String> ("showTutorial", "0")));

    // Nothing but the file and its lock is left in the folder.
    juce::StringArray names;
    for (const auto& f : settingsFile.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (f.getFileName());
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "QuentaSharedSettings.xml", "QuentaSharedSettings.xml_Lock" }));
}

TEST_F (SharedSettingsTest, WithoutASharedBlockSettingsStillLoadAndSave)
{
    // Something else holds the block's name with an object too small to be the block.
    const auto name = "/" + SharedSettingsVersioningController::segmentNameForPath (settingsFile.getFullPathName());
    // O_EXCL makes this fail if the name is already taken, so the object in the way is certainly
    // the one made here.
    const int fd = shm_open (name.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE (fd, 0);
    // The block needs 16 bytes for its two words, so 8 are too few to map it.
    ASSERT_EQ (ftruncate (fd, 8), 0);
    // Closing the descriptor keeps the named object; it stays in the way until shm_unlink. The
    // settings objects live in the inner scope and are gone before that call.
    close (fd);

    {
        TzSurroundReverbSharedSettings settings;
        settings.getValueTree().setProperty (settings.labelMode, 1, nullptr);
        EXPECT_EQ (attributesOf (settingsFile)[1], (std::pair<juce::String, juce::String> ("labelMode", "1")));

        TzSurroundReverbSharedSettings later;
        EXPECT_EQ ((int) later.getValueTree()[later.labelMode], 1);
    }

    shm_unlink (name.toRawUTF8());
}

TEST_F (SharedSettingsTest, AFolderThatCannotBeMadeLeavesTheDefaultsInMemory)
{
    // The lock cannot be taken and the file cannot be written: nothing is read, written or shared.
    writeFile (home.getChildFile (".config/Halvenmark"), "a file where the folder belongs");

    TzSurroundReverbSharedSettings settings;
    settings.getValueTree().setProperty (settings.labelMode, 1, nullptr);

    EXPECT_EQ ((int) settings.getValueTree()[settings.labelMode], 1);
    EXPECT_TRUE ((bool) settings.getValueTree()[settings.tooltipsEnabled]);
    EXPECT_TRUE (home.getChildFile (".config/Halvenmark").existsAsFile());
    EXPECT_FALSE (blockOf (settingsFile).exists);
}

TEST_F (SharedSettingsTest, TheSharedInstanceLivesWhileItIsHeld)
{
    auto a = TzSurroundReverbSharedSettings::getSharedInstance();
    auto b = TzSurroundReverbSharedSettings::getSharedInstance();
    // Both pointers hold one object, which counts as a single user of the block however many
    // holders it has.
    EXPECT_EQ (a, b);
    EXPECT_TRUE (settingsFile.existsAsFile());
    EXPECT_EQ (blockOf (settingsFile).instanceCount, 1u);

    a.reset();
    b.reset();
    EXPECT_FALSE (blockOf (settingsFile).exists);

    // A new object may get the old one's address, so the block's count, not the pointer, shows
    // that it is in use again.
    auto c = TzSurroundReverbSharedSettings::getSharedInstance();
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (blockOf (settingsFile).instanceCount, 1u);
}

TEST_F (SharedSettingsTest, TheBlockIsNamedAfterThePathWithForwardSlashes)
{
    // The names fit a running hash printed in hex that multiplies by 101 and adds the next code
    // point: "a" is 97, or 61 in hex, and "ab" is 97 * 101 + 98 = 9895, or 26a7. The long path
    // exceeds 64 bits and so also fixes how the hash wraps around. Processes find each other by
    // this name, so changing the hash would separate them.
    const std::pair<const char*, const char*> names[] {
        { "", "0" },
        { "a", "61" },
        { "ab", "26a7" },
        { "\xc3\xa9", "e9" },            // one code point, not two bytes
        { "\xf0\x9d\x84\x9e", "1d11e" }, // beyond 16 bits
        { "C:/Users/Ann/AppData/Roaming/Halvenmark/QuentaSharedSettings.xml", "37bd1d595fd37288" },
    };

    for (const auto& [path, name] : names)
        EXPECT_EQ (SharedSettingsVersioningController::segmentNameForPath (juce::String::fromUTF8 (path)), name) << path;

    // A Windows path names the same block as its form with '/'.
    const auto withBackslashes = home.getChildFile ("C:\\Users\\Ann\\QuentaSharedSettings.xml");
    const auto withSlashes = home.getChildFile ("C:/Users/Ann/QuentaSharedSettings.xml");
    TzSurroundReverbSharedSettings settings (withBackslashes);
    EXPECT_TRUE (blockOf (withSlashes).exists);
    EXPECT_EQ (blockOf (withSlashes).instanceCount, 1u);
}

TEST_F (SharedSettingsTest, TwoProcessesSeeEachOthersChangesWithinAPoll)
{
    juce::String log;
    // An empty string means success; otherwise the returned text appears in the failure message.
    EXPECT_EQ (SettingsRoundTrip::drive (settingsFile, { QUENTA_SETTINGS_PEER, "peer" }, log), "");
    std::cout << "round trip: " << log << std::endl;
}

TEST_F (SharedSettingsTest, AChangeWhileAnotherHoldsTheLockReturnsQuicklyAndIsWrittenLater)
{
    TzSurroundReverbSharedSettings settings (settingsFile);
    const auto attributeOf = [this] (const char* name) {
        for (const auto& [key, value] : attributesOf (settingsFile))
            if (key == name)
                return value;

        return juce::String();
    };
    // Taken after the settings object was constructed, so its defaults are already in the file.
    // This separate lock object must shut out the settings object's own lock although both are in
    // one process.
    SharedSettingsLock other (settingsFile.getFullPathName() + "_Lock");
    ASSERT_TRUE (other.enter());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    settings.getValueTree().setProperty (settings.labelMode, 1, nullptr);
    // The save gives up instead of waiting for the lock to be released, which would never happen
    // here because this same thread holds it.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 500.0);
    EXPECT_EQ (attributeOf ("labelMode"), "0");
    EXPECT_EQ ((int) settings.getValueTree()[settings.labelMode], 1);

    // The next change, once the lock is free, writes both.
    other.exit();
    // A save writes the whole tree, so it also carries the labelMode that could not be written
    // before.
    settings.getValueTree().setProperty (settings.tooltipsEnabled, false, nullptr);
    EXPECT_EQ (attributeOf ("labelMode"), "1");
    EXPECT_EQ (attributeOf ("tooltipsEnabled"), "0");
}
