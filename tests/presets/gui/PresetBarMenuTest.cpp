/*
 * Drives the preset bar's menu from entry to result, over real factory and user databases in a
 * temporary folder. A test builds the menu, runs an entry's action directly, and then answers the
 * recorded window by calling its stored callback. The results are read back from the files on
 * disk, the backend's current preset, the combo box and the newest window's message. The window
 * log belongs to the fixture and not to the bar, so a test can still answer a window after
 * destroying the bar.
 */
#include "PresetBarTestSupport.h"
#include "tests/presets/PresetTestSupport.h"
#include "tests/support/GuiTest.h"

#include "foundation/Constants.h"
#include "presets/XmlFactoryPresetDatabase.h"
#include "presets/XmlUserPresetDatabase.h"

using namespace presettest;

namespace
{
// Records every window; the test answers the open one.
class ScriptedDialogs : public PresetBarDialogs
{
public:
    // A window as it was requested, with the callback that is still waiting for its answer.
    struct Shown
    {
        PresetDialog dialog;
        Callback onClose;
    };

    // Both lists are held by reference, because the bar owns this object and destroys it while the
    // fixture still reads them.
    explicit ScriptedDialogs (std::vector<Shown>& log, juce::StringArray& revealed) : shown (log), reveals (revealed) {}

    // Nothing is displayed and the callback is not run here, so the action returns with its
    // question open until the test calls answer().
    void show (const PresetDialog& dialog, juce::LookAndFeel*, Callback onClose) override { shown.push_back ({ dialog, std::move (onClose) }); }
    void reveal (const juce::File& folder) override { reveals.add (folder.getFullPathName()); }

    std::vector<Shown>& shown;
    juce::StringArray& reveals;
};

// Blocks differ only in n, so a test can tell which state a file holds by searching its text, for
// example for n="5".
juce::MemoryBlock stateNumbered (int n)
{
    return stateBlock ("<PluginStateXml verMaj=\"1\" verMin=\"0\"><p n=\"" + juce::String (n) + "\"/></PluginStateXml>");
}

class PresetMenu : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        userFolder = temp.folder.getChildFile ("User Presets");
        makeBar();
    }

    // Also used to build a second bar after a test has reset the first. The recorder replaces the
    // dialogs before an entry can run, so no real window opens.
    void makeBar()
    {
        auto parts = topBarComponents();
        parts.userPresetFolder = userFolder.getFullPathName();
        parts.reloadUserPresets = [this] { backend.reloadUserPresets(); };
        bar = std::make_unique<PresetBarComponent> (std::move (parts), backend);
        bar->setSize (250, 24);
        bar->setDialogs (std::make_unique<ScriptedDialogs> (shown, reveals));
    }

    // Sets the source first, because saving writes the state found there. The result is the new
    // preset's number; the tests take a value above 0 as success.
    int addUserPreset (const juce::String& name, int n)
    {
        source.state = stateNumbered (n);
        return backend.saveAs (name, false);
    }

    // Categories are folders on disk, so the preset "Cat\New" is looked up here as "Cat/New".
    juce::File userFile (const juce::String& path) const { return userFolder.getChildFile (path + ".xmlpreset"); }

    // The enabled entries, in order.
    juce::StringArray enabledEntries()
    {
        juce::StringArray names;
        const auto menu = bar->createPresetMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator && it.getItem().isEnabled)
                names.add (it.getItem().text);

        return names;
    }

    // Runs the entry as the menu would after closing.
    void choose (const juce::String& entry)
    {
        // The menu is built anew on each call, so its enabled entries match the backend's state at
        // this moment.
        const auto menu = bar->createPresetMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == entry)
            {
                // A failed ASSERT leaves only this helper, not the calling test, which then goes
                // on with no action run.
                ASSERT_TRUE (it.getItem().isEnabled) << entry;
                it.getItem().action();
                return;
            }

        FAIL() << entry;
    }

    // Needs at least one window in the log. The reference points into the vector, so it must not
    // be kept across a call that may show another window.
    const PresetDialog& lastDialog() const { return shown.back().dialog; }

    // Closes the newest window with this result (and text for the name dialog).
    void answer (int result, const juce::String& text = {})
    {
        ASSERT_FALSE (shown.empty());
        // The callback is copied before it runs. It may show a further window, and the growing
        // vector could then move or destroy the function being executed.
        auto callback = shown.back().onClose;
        callback (result, text);
    }

    // Joins title and message, as in "DELETE: Delete current preset?", and gives an empty string
    // when no window was shown.
    juce::String lastMessage() const { return shown.empty() ? juce::String() : lastDialog().title + ": " + lastDialog().message; }

    // Preset numbers start at 1, so 0 can mean "not in the list".
    int numberOf (const juce::String& name) const
    {
        for (int i = 1; i <= backend.getNumPresets(); ++i)
            if (backend.getPresetName (i) == name)
                return i;
        return 0;
    }

    // The order of these members matters. The user database reads temp in its initialiser, and the
    // backend refers to the four objects above it. The bar comes last and is therefore destroyed
    // first, while the backend and both lists still exist.
    TemporaryFolder temp;
    juce::File userFolder;
    // These two presets come first in the list, so the tests can use number 1 for "Halls\Big
    // Hall".
    XmlFactoryPresetDatabase factory { XmlFactoryPresetDatabase::parseXmlText (
                                           "<AggregatedPresets><Preset name=\"Halls\\Big Hall\"><DEFAULT_PRESET/></Preset>"
                                           "<Preset name=\"Rooms\\Booth\"><DEFAULT_PRESET/></Preset></AggregatedPresets>"),
                                       {} };
    // Spells out the folder again because userFolder is assigned only in SetUp, after this member
    // has been constructed.
    XmlUserPresetDatabase user { bundleIdentifier, temp.folder.getChildFile ("User Presets"), ".xmlpreset" };
    RecordingTarget target;
    FixedSource source;
    FactoryPresetBackend backend { factory, user, target, source };
    std::vector<ScriptedDialogs::Shown> shown;
    juce::StringArray reveals;
    std::unique_ptr<PresetBarComponent> bar;
};
} // namespace

// Checks which entries are enabled for each kind of current preset, with and without changes.
TEST_F (PresetMenu, EnabledEntriesFollowTheCurrentPreset)
{
    ASSERT_EQ (backend.getNumPresets(), 2) << "factory fixture";
    const auto mine = addUserPreset ("Mine\\One", 1);
    ASSERT_GT (mine, 0);

    const juce::String folder ("Open user presets folder"), reload ("Reload user presets");

    struct Case
    {
        const char* what;
        int number;
        bool modified;
        juce::StringArray enabled;
    };

    // Number 0 means that no listed preset is current. "Save as..." is then enabled whatever the
    // modified flag says, while a listed preset needs changes for it. Delete and Rename need an
    // unchanged user preset.
    const Case cases[] = {
        { "factory, unchanged", 1, false, { folder, reload } },
        { "factory, changed", 1, true, { "Revert changes", "Save as...", folder, reload } },
        { "user, unchanged", mine, false, { "Delete", "Rename...", folder, reload } },
        { "user, changed", mine, true, { "Revert changes", "Save", "Save as...", folder, reload } },
        { "none, changed", 0, true, { "Save as...", folder, reload } },
        { "none, unchanged", 0, false, { "Save as...", folder, reload } },
    };

    for (const auto& c : cases)
    {
        // Sets name, number and flag without loading anything, so the entries can depend only on
        // these values.
        backend.setCurrentPreset (backend.getPresetName (c.number), c.number, c.modified);
        EXPECT_EQ (enabledEntries(), c.enabled) << c.what;
    }

    // Without a folder or a reload callback, those two stay disabled.
    PresetBarComponent bare (topBarComponents(), backend);
    const auto menu = bare.createPresetMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == folder || it.getItem().text == reload)
        {
            EXPECT_FALSE (it.getItem().isEnabled) << it.getItem().text;
        }
}

TEST_F (PresetMenu, SaveAsWritesLoadsAndConfirms)
{
    // The preset is marked as modified because an unchanged factory preset has "Save as..."
    // disabled, and choose() would fail.
    backend.setCurrentPreset ("Halls\\Big Hall", 1, true);
    choose ("Save as...");

    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (lastDialog().title, "SET PRESET NAME");
    EXPECT_EQ (lastDialog().message, "Use back slashes for preset categorization (e.g. \"Category\\Preset\")");
    // The length counts the characters after escaping: the quotes and the back slash in the
    // example each count once.
    EXPECT_EQ (lastDialog().message.length(), 67);
    EXPECT_EQ (lastDialog().textEditorName, "SaveAsDialogTextEditor");
    EXPECT_EQ (lastDialog().textEditorText, "Halls\\Big Hall");
    ASSERT_EQ (lastDialog().buttons.size(), 2u);
    EXPECT_EQ (lastDialog().buttons[0].key, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (lastDialog().buttons[1].result, 0);

    answer (1, " My Halls \\ Wide ");
    const auto number = numberOf ("My Halls\\Wide");
    ASSERT_GT (number, 0);
    EXPECT_TRUE (userFile ("My Halls/Wide").existsAsFile());
    EXPECT_TRUE (backend.isUserPreset (number));
    EXPECT_EQ ((int) backend.currentPresetIndex, number);
    EXPECT_FALSE (backend.currentPresetModified);
    EXPECT_EQ (lastMessage(), "SUCCESS: Saved as preset... My Halls\\Wide");
    EXPECT_EQ (lastDialog().icon, juce::MessageBoxIconType::NoIcon);

    // The combo box uses the preset number as the item ID and shows only the last part of the
    // name.
    EXPECT_EQ (bar->getComboBox()->getSelectedId(), number);
    EXPECT_EQ (bar->getComboBox()->getText(), "Wide");
    EXPECT_EQ (describeMenu (*bar->getComboBox()->getRootMenu()), "[FACTORY],|,Halls{Big Hall},Rooms{Booth},[USER],|,+My Halls{+Wide}");

    // A cancelled name dialog does nothing.
    backend.setCurrentPreset ("Halls\\Big Hall", 1, true);
    const auto before = listFiles (userFolder);
    choose ("Save as...");
    // A text is passed along with result 0 to show that the result alone decides. The last window
    // is still the name dialog, so no message followed.
    answer (0, "Other");
    EXPECT_EQ (listFiles (userFolder), before);
    EXPECT_EQ (lastDialog().title, "SET PRESET NAME");
}

// Runs the name dialog, the overwrite question and the final message for names that are taken,
// nearly taken or padded with spaces.
TEST_F (PresetMenu, SaveAsOverAnExistingNameAsksFirst)
{
    const auto mine = addUserPreset ("Mine", 1);
    ASSERT_GT (mine, 0);
    // Holds state 1. Each case saves state 2, so a changed text proves that the file was
    // overwritten.
    const auto stored = userFile ("Mine").loadFileAsString();

    struct Case
    {
        const char* typed;
        bool asked;
        int answerGiven; // to the question
        bool overwritten;
        // A null pointer skips the checks on message and files, because the outcome then depends
        // on how the file system treats case.
        const char* finalMessage; // empty: no window after the question
    };

    // "No" ends in the error message, while Cancel ends silently. A factory name brings up the
    // question but fails even when the answer is yes. " Mine " gets no question, although trimming
    // would make it the existing name, and the save is refused.
    const Case cases[] = {
        { "Mine", true, 1, true, "SUCCESS: Saved as preset... Mine" },
        { "Mine", true, 2, false, "ERROR: Failed to save as new preset!" },
        { "Mine", true, 0, false, "" }, // Cancel writes nothing
        { "Halls\\Big Hall", true, 1, false, "ERROR: Failed to save as new preset!" },
        { "Halls\\Big Hall", true, 2, false, "ERROR: Failed to save as new preset!" },
        { "mine", false, 0, false, nullptr }, // case variant: not asked; a new file only where names keep case
        { " Mine ", false, 0, false, "ERROR: Failed to save as new preset!" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed) + " / " + juce::String (c.answerGiven));
        // Restores the file and lets the backend read it again, so that no case depends on what an
        // earlier one wrote.
        juce::File::createFileWithoutCheckingPath (userFile ("Mine").getFullPathName()).replaceWithText (stored);
        backend.reloadUserPresets();
        source.state = stateNumbered (2);
        backend.setCurrentPreset ("Halls\\Big Hall", 1, true);
        shown.clear();
        const auto filesBefore = listFiles (userFolder);

        choose ("Save as...");
        answer (1, c.typed);

        if (c.asked)
        {
            ASSERT_EQ (lastDialog().title, "PRESET EXISTS");
            EXPECT_EQ (lastDialog().message, "Overwrite existing preset?");
            EXPECT_EQ (lastDialog().icon, juce::MessageBoxIconType::QuestionIcon);
            ASSERT_EQ (lastDialog().buttons.size(), 3u);
            EXPECT_EQ (lastDialog().buttons[1].text, "No");
            EXPECT_EQ (lastDialog().buttons[1].result, 2);
            EXPECT_EQ (lastDialog().buttons[2].key, juce::KeyPress (juce::KeyPress::escapeKey));
            answer (c.answerGiven);
        }

        EXPECT_EQ (userFile ("Mine").loadFileAsString() != stored, c.overwritten);

        if (c.finalMessage == nullptr)
        {
            EXPECT_EQ (lastDialog().title == "PRESET EXISTS", false);
            // Removes the extra file where names keep case. Where they do not, this deletes "Mine"
            // itself, which the next round writes again.
            userFolder.getChildFile ("mine.xmlpreset").deleteFile();
            continue;
        }

        // One window for the name, one for the question if asked, and one for a final message. An
        // accepted overwrite gives 2 + 1 = 3, a cancelled one 2, and " Mine " 1 + 1 = 2.
        EXPECT_EQ (shown.size(), (size_t) (c.asked ? 2 : 1) + (juce::String (c.finalMessage).isEmpty() ? 0 : 1));
        if (juce::String (c.finalMessage).isNotEmpty())
        {
            EXPECT_EQ (lastMessage(), c.finalMessage);
        }

        // Holds for an overwrite as well, since that reuses the same file.
        EXPECT_EQ (listFiles (userFolder), filesBefore);
    }
}

TEST_F (PresetMenu, RenameAndItsFailures)
{
    const auto mine = addUserPreset ("Old", 1);
    // Loading makes the preset current and unmodified, the state in which "Rename..." is enabled.
    ASSERT_TRUE (backend.loadPreset (mine));

    choose ("Rename...");
    EXPECT_EQ (lastDialog().textEditorName, "RenameDialogTextEditor");
    EXPECT_EQ (lastDialog().textEditorText, "Old");
    answer (1, "Cat\\New");
    // A successful rename is silent: the one window in the log is the name dialog.
    EXPECT_EQ (shown.size(), 1u);
    EXPECT_TRUE (userFile ("Cat/New").existsAsFile());
    EXPECT_FALSE (userFile ("Old").existsAsFile());

    // A factory preset's name, the preset's own name and a case variant of it are all refused.
    for (const auto* typed : { "Halls\\Big Hall", "Cat\\New", "cat\\new" })
    {
        ASSERT_TRUE (backend.loadPreset (numberOf ("Cat\\New")));
        shown.clear();
        choose ("Rename...");
        answer (1, typed);
        EXPECT_EQ (lastMessage(), "ERROR: Failed to rename preset!") << typed;
        EXPECT_EQ (lastDialog().icon, juce::MessageBoxIconType::WarningIcon);
    }

    EXPECT_EQ (listFiles (userFolder), (juce::StringArray { "Cat/New.xmlpreset" }));
}

// Checks that only result 1 deletes, and what the bar shows once the current preset has left the
// list.
TEST_F (PresetMenu, DeleteConfirmsAndLeavesTheNameShown)
{
    const auto mine = addUserPreset ("Cat\\Doomed", 1);
    ASSERT_TRUE (backend.loadPreset (mine));

    choose ("Delete");
    EXPECT_EQ (lastMessage(), "DELETE: Delete current preset?");
    ASSERT_EQ (lastDialog().buttons.size(), 2u);
    answer (0);
    EXPECT_TRUE (userFile ("Cat/Doomed").existsAsFile());

    choose ("Delete");
    answer (1);
    EXPECT_FALSE (userFile ("Cat/Doomed").existsAsFile());
    EXPECT_EQ (lastMessage(), "SUCCESS: Deleted preset... Cat\\Doomed");
    // The deleted name stays visible with the modified mark but without a selection, so the sound
    // can still be stored through "Save as...".
    EXPECT_EQ (bar->getComboBox()->getText(), "* Doomed");
    EXPECT_EQ (bar->getComboBox()->getSelectedId(), 0);
    EXPECT_EQ (enabledEntries(), (juce::StringArray { "Save as...", "Open user presets folder", "Reload user presets" }));
}

// An entry has to act on the preset it was offered for. Checking the number alone would not do,
// because B moves up to A's number and would be deleted, renamed or overwritten in its place.
TEST_F (PresetMenu, ActionsStopWhenTheListChangedUnderThem)
{
    const auto a = addUserPreset ("A", 1);
    ASSERT_GT (addUserPreset ("B", 2), 0);
    const auto textOfB = userFile ("B").loadFileAsString();

    // The menu is taken on A; before the action goes on, A vanishes and B takes its number.
    const auto removeA = [&] {
        userFile ("A").deleteFile();
        backend.reloadUserPresets();
        // Makes sure B really took over A's number; otherwise the cases below would prove nothing.
        ASSERT_EQ (backend.getPresetName (a), "B");
        backend.setCurrentPreset ("B", a, backend.currentPresetModified);
    };

    struct Case
    {
        const char* entry;
        bool modified;
        // Delete and Rename open a window before they act, while Save acts at once and has nothing
        // to answer.
        bool dialogFirst;
        const char* failure;
    };

    const Case cases[] = {
        { "Delete", false, true, "ERROR: Failed to delete current preset!" },
        { "Rename...", false, true, "ERROR: Failed to rename preset!" },
        { "Save", true, false, "ERROR: Failed to save preset!" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        // Recreates A from B's text with n="2" turned into n="1", so the two files hold different
        // states.
        writeFile (userFile ("A"), userFile ("B").loadFileAsString().replace ("n=\"2\"", "n=\"1\""));
        backend.reloadUserPresets();
        backend.setCurrentPreset ("A", a, c.modified);
        // State 9 is stored in neither file, so a save that landed on B would show up in B's text.
        source.state = stateNumbered (9);
        shown.clear();

        // Built by hand instead of through choose(), because the list must change between building
        // the menu and running the action.
        const auto menu = bar->createPresetMenu();
        removeA();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == c.entry)
                it.getItem().action();

        if (c.dialogFirst)
            answer (1, "Renamed");

        EXPECT_EQ (lastMessage(), c.failure);
        EXPECT_EQ (userFile ("B").loadFileAsString(), textOfB);
        // Neither A nor a file called "Renamed" may appear.
        EXPECT_EQ (listFiles (userFolder), (juce::StringArray { "B.xmlpreset" }));
    }
}

TEST_F (PresetMenu, SaveRevertFolderAndReload)
{
    const auto mine = addUserPreset ("Mine", 1);
    ASSERT_TRUE (backend.loadPreset (mine));
    // Loading left the preset unmodified, and "Save" is enabled only for a user preset with
    // changes.
    backend.setCurrentPreset ("Mine", mine, true);
    source.state = stateNumbered (5);
    choose ("Save");
    EXPECT_TRUE (shown.empty());
    EXPECT_TRUE (userFile ("Mine").loadFileAsString().contains ("n=\"5\""));
    EXPECT_FALSE (backend.currentPresetModified);
    EXPECT_EQ (bar->getComboBox()->getText(), "Mine");

    // Saving a state equal to the stored one is refused by the database.
    backend.setCurrentPreset ("Mine", mine, true);
    choose ("Save");
    EXPECT_EQ (lastMessage(), "ERROR: Failed to save preset!");

    backend.setCurrentPreset ("Halls\\Big Hall", 1, true);
    // Forgets the blocks sent so far, so that the count below covers only the one sent by the
    // revert.
    target.blocks.clear();
    choose ("Revert changes");
    EXPECT_EQ (target.blocks.size(), 1u);
    EXPECT_FALSE (backend.currentPresetModified);
    EXPECT_EQ (bar->getComboBox()->getText(), "Big Hall");

    choose ("Open user presets folder");
    EXPECT_EQ (reveals, (juce::StringArray { userFolder.getFullPathName() }));

    // A file placed in the folder from outside stays unknown to the backend until the reload entry
    // runs.
    writeFile (userFile ("Dropped"), userFile ("Mine").loadFileAsString());
    EXPECT_EQ (numberOf ("Dropped"), 0);
    choose ("Reload user presets");
    EXPECT_GT (numberOf ("Dropped"), 0);
    EXPECT_TRUE (describeMenu (*bar->getComboBox()->getRootMenu()).endsWith ("Dropped,Mine"));
}

// Callbacks and menu actions can outlive the bar, so they have to notice that it is gone before
// they touch it.
TEST_F (PresetMenu, WindowsAnsweredAfterTheBarIsGoneDoNothing)
{
    const auto mine = addUserPreset ("Mine", 1);
    ASSERT_TRUE (backend.loadPreset (mine));

    choose ("Delete");
    auto callback = shown.back().onClose;
    bar.reset();
    callback (1, {});
    EXPECT_TRUE (userFile ("Mine").existsAsFile());

    makeBar();
    const auto menu = bar->createPresetMenu();
    bar.reset();

    // Runs the action of every entry that has one, enabled or not. The test for an action is
    // needed because calling an empty std::function throws.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().action)
            it.getItem().action();

    EXPECT_TRUE (userFile ("Mine").existsAsFile());
    // The one window is the delete question from the first half; the second menu added none.
    EXPECT_EQ (shown.size(), 1u);
}

TEST_F (PresetMenu, TranslationsKeepThePlaceholder)
{
    // The message is translated with its placeholder still inside, and the name is filled in
    // afterwards. The translation moves the placeholder to the front, so simply appending the name
    // would fail. "Delete" has no translation here, which lets choose() find the entry by its
    // English text.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: Test\n\"Deleted preset... $PRESET_NAME\" = \"$PRESET_NAME ist weg\"\n\"SUCCESS\" = \"ERFOLG\"\n", false));

    const auto mine = addUserPreset ("Cat\\Doomed", 1);
    ASSERT_TRUE (backend.loadPreset (mine));
    choose ("Delete");
    answer (1);
    // The mappings are global to the process, so they are cleared before the final check to keep
    // them out of later tests.
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    EXPECT_EQ (lastMessage(), "ERFOLG: Cat\\Doomed ist weg");
}
