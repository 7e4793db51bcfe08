/*
 * Exercises XmlUserPresetDatabase on real files: scanning, the error log, adding, overwriting,
 * renaming, removing, and reading from a second thread. Most tests put files on disk, construct
 * the database, which scans at once, and compare its list with the folder. Names separate
 * categories with backslashes where the disk has sub-folders, so Halls\Mine is the file
 * Halls/Mine.xmlpreset. Positions count from 0 and move down when an earlier preset is removed.
 * Edits change disk and list together, while files changed behind the database's back need a
 * reload.
 */
#include "PresetTestSupport.h"

#include "foundation/Constants.h"
#include "presets/XmlUserPresetDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

using namespace presettest;

namespace
{
// Serves both as the ID given to the database and as the owner attribute in the files; a file is
// accepted when the two match.
const juce::String owner { "com.Halvenmark.Quenta" };
const juce::String header { "Preset file(s) parsing errors:" };

// The defaults give a file that a database constructed with owner accepts. Both arguments go in
// unescaped, so the state may be any markup, malformed or doubled included.
juce::String presetFile (const juce::String& state = "<PluginStateXml verMaj=\"1\" verMin=\"0\"/>", const juce::String& fileOwner = owner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Preset owner=\"" + fileOwner + "\">" + state + "</Preset>";
}

// Different numbers give different blocks, so a test can tell which write a file holds: state (1)
// and state (7) differ in the attribute n.
juce::MemoryBlock state (int n)
{
    return stateBlock ("<PluginStateXml verMaj=\"1\" verMin=\"0\"><parameters n=\"" + juce::String (n) + "\"/></PluginStateXml>");
}

class UserFolder : public ::testing::Test
{
protected:
    // The preset folder lies one level down, so that files outside it can be looked for.
    juce::File folder() const { return temp.folder.getChildFile ("User Presets"); }
    juce::File file (const juce::String& relativePath) const { return folder().getChildFile (relativePath); }
    // The log lies among the presets, so it counts as content when a removal checks whether the
    // folder has become empty.
    juce::File log() const { return file ("errors.log"); }

    void add (const juce::String& relativePath, const juce::String& text = presetFile()) { writeFile (file (relativePath), text); }

    // Keeps the database's order, so an index into the result is also a preset position.
    static juce::StringArray namesOf (const XmlUserPresetDatabase& database)
    {
        juce::StringArray names;

        for (int i = 0; i < database.getNumPresets(); ++i)
            names.add (database.getPresetName (i));

        return names;
    }

    TemporaryFolder temp;
};
} // namespace

TEST_F (UserFolder, AMissingFolderIsCreatedAndAnEmptyOneListsNothing)
{
    // The fixture has not made this folder yet; the constructor has to.
    XmlUserPresetDatabase database (owner, folder(), ".xmlpreset");

    EXPECT_TRUE (folder().isDirectory());
    EXPECT_EQ (database.getFolder(), folder());
    EXPECT_EQ (database.getNumPresets(), 0);
    // A scan without bad files writes no log, not even the header.
    EXPECT_FALSE (log().exists());
}

TEST_F (UserFolder, AFolderThatIsAFileIsRefused)
{
    // A plain file takes the folder's path, so the folder can be neither opened nor created.
    writeFile (folder(), "not a folder");
    XmlUserPresetDatabase database (owner, folder(), ".xmlpreset");

    // A default File stands for having no folder; adding then fails with -1.
    EXPECT_EQ (database.getFolder(), juce::File());
    EXPECT_FALSE (database.setFolder (juce::File()));
    EXPECT_EQ (database.addPreset (state (1), "A"), -1);
}

TEST_F (UserFolder, CategoriesComeFromSubFoldersSortedIgnoringCaseWithTheTopFolderLast)
{
    // Seven of the eight files count: the extension matches in any letter case and a leading dot
    // does not hide a preset, but notes.txt is passed over.
    for (const auto* path : { "b.xmlpreset", "A.xmlpreset", "c.XMLPRESET", "Halls/Big.xmlpreset", "Halls/Deep/Inner.xmlpreset",
                              "Rooms/Small.xmlpreset", "Rooms/.Hidden.xmlpreset", "Halls/notes.txt" })
        add (path);

    XmlUserPresetDatabase database (owner, folder(), ".xmlpreset");
    auto names = namesOf (database);

    ASSERT_EQ (names.size(), 7);
    // The four presets in categories take positions 0 to 3, the top-level ones 4 to 6. A
    // case-sensitive sort would give A, b, c as well, so the order of the categorised names is
    // checked separately.
    EXPECT_EQ (names.joinIntoString ("|", 4), "A|b|c") << "top-level presets last, sorted ignoring case";

    // A sub-category comes before the category that holds it; categories stand together.
    EXPECT_LT (names.indexOf ("Halls\\Deep\\Inner"), names.indexOf ("Halls\\Big"));
    EXPECT_EQ (names.indexOf ("Rooms\\.Hidden") + 1, names.indexOf ("Rooms\\Small"));
    // Together with the check that Inner comes first, a distance of 1 means that no other preset
    // stands between the two.
    EXPECT_EQ (std::abs (names.indexOf ("Halls\\Big") - names.indexOf ("Halls\\Deep\\Inner")), 1);
    EXPECT_FALSE (log().exists());

    EXPECT_EQ (database.indexOf ("Halls\\Big"), names.indexOf ("Halls\\Big"));
    EXPECT_EQ (database.indexOf ("halls\\big"), -1) << "exact names only";
}

TEST_F (UserFolder, UnusableFilesAreLoggedOneLineEachAndLeftOut)
{
    // Each file has a different name and mostly a different fault, so that every log line below
    // can be traced to its cause.
    add ("A.xmlpreset", "");
    add ("Text.xmlpreset", "just some text");
    add ("Broken.xmlpreset", "<Preset owner=\"" + owner + "\"><PluginStateXml>");
    add ("Root.xmlpreset", "<Other owner=\"" + owner + "\"><PluginStateXml/></Other>");
    add ("NoOwner.xmlpreset", "<Preset><PluginStateXml/></Preset>");
    add ("Two.xmlpreset", "<Preset owner=\"" + owner + "\"><PluginStateXml/><PluginStateXml/></Preset>");
    // A sound preset file whose owner alone is wrong.
    add ("Foreign.xmlpreset", presetFile ("<PluginStateXml/>", "com.Other.Plugin"));
    add ("Good.xmlpreset");

    // A well-formed preset but for a UTF-8 sequence cut short at the end.
    const auto utf = presetFile ("<PluginStateXml/>") + "<!--";
    // The two bytes appended start a three-byte UTF-8 sequence. They have to be written as raw
    // bytes, as text could not carry them unchanged.
    juce::MemoryBlock broken (utf.toRawUTF8(), utf.getNumBytesAsUTF8());
    broken.append ("\xe2\x82", 2);
    ASSERT_TRUE (folder().getChildFile ("Utf.xmlpreset").replaceWithData (broken.getData(), broken.getSize()));

    XmlUserPresetDatabase database (owner, folder(), ".xmlpreset");
    EXPECT_EQ (namesOf (database), juce::StringArray ({ "Good" }));

    const auto text = log().loadFileAsString();
    EXPECT_TRUE (text.startsWith (header + "\r\n\r\n-> File ")) << text;
    // The missing line break at the end is what lets the next scan's block follow directly.
    EXPECT_FALSE (text.endsWith ("\r\n"));

    // Each character of the separator splits on its own, so a CR LF pair leaves an empty string
    // between two lines; those are removed next.
    auto lines = juce::StringArray::fromTokens (text.fromFirstOccurrenceOf ("\r\n\r\n", false, false), "\r\n", {});
    lines.removeEmptyStrings();
    // Sorting makes the checks below independent of the order in which the scan met the files.
    lines.sort (false);

    // One line for each of the eight bad files, none for Good.xmlpreset.
    ASSERT_EQ (lines.size(), 8) << text;
    EXPECT_EQ (lines[0], "-> File \"A.xmlpreset\" is empty!");
    EXPECT_TRUE (lines[1].startsWith ("-> File \"Broken.xmlpreset\" had parsing errors: ")) << lines[1];
    // The parser's own message must follow the colon; its wording is left open.
    EXPECT_GT (lines[1].length(), juce::String ("-> File \"Broken.xmlpreset\" had parsing errors: ").length());
    EXPECT_EQ (lines[2], "-> File \"Foreign.xmlpreset\" is not compatible with plugin ID \"com.Halvenmark.Quenta\"!");
    EXPECT_EQ (lines[3], "-> File \"NoOwner.xmlpreset\" contains no valid preset XML data!");
    EXPECT_EQ (lines[4], "-> File \"Root.xmlpreset\" contains no valid preset XML data!");
    EXPECT_TRUE (lines[5] == "-> File \"Text.xmlpreset\" is no XML file!" || lines[5].startsWith ("-> File \"Text.xmlpreset\" had parsing errors: "))
        << lines[5];
    EXPECT_EQ (lines[6], "-> File \"Two.xmlpreset\" contains no valid preset XML data!");
    // The broken encoding is reported in place of a parsing error, although an unfinished comment
    // stands before it.
    EXPECT_EQ (lines[7], "-> File \"Utf.xmlpreset\" is no XML file!");
}

TEST_F (UserFolder, EachScanWithBadFilesAppendsOneBlockRightBehindTheLast)
{
    add ("A.xmlpreset", "");
    XmlUserPresetDatabase database (owner, folder(), ".xmlpreset");
    database.reload();

    // The constructor scans once and reload a second time, which makes two blocks with nothing
    // between them.
    const juce::String block = header + "\r\n\r\n-> File \"A.xmlpreset\" is empty!";
    EXPECT_EQ (log().loadFileAsString(), block + block);

    // The log is UTF-8 without a byte-order mark.
    juce::MemoryBlock bytes;
    log().loadFileAsData (bytes);
    // The first byte is the P of the header; a byte-order mark would put 0xEF there.
    EXPECT_EQ (((const char*) bytes.getData())[0], 'P');
}

TEST_F (UserFolder, PresetsAreWrittenInTheXmlWritersFormAndLoadBack)
{
    XmlUserPresetDatabase database (owner, folder(), ".xmlpreset");

    // The result is the new preset's position, 0 in an empty list. Neither the preset folder's
    // Halls sub-folder nor the file existed before.
    ASSERT_EQ (database.addPreset (state (1), "Halls\\Mine"), 0);
    ASSERT_TRUE (file ("Halls/Mine.xmlpreset").existsAsFile());

    const auto text = file ("Halls/Mine.xmlpreset").loadFileAsString();
    // The writer puts a blank line after the declaration and indents by two spaces, unlike
    // presetFile, so this also shows that the database wrote the file itself.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Preset owner=\"com.Halvenmark.Quenta\">\r\n  <PluginStateXml"))
        << text;

    RecordingTarget target;
    ASSERT_TRUE (database.loadPreset (0, target));
    // The whole block is compared, so the way through XML text on disk must give back the same
    // bytes.
    EXPECT_EQ (target.blocks.at (0), state (1));
    EXPECT_FALSE (database.loadPreset (1, target));

    // A rescan reads it back the same.
    database.reload();
    ASSERT_EQ (namesOf (database), juce::StringArray ({ "Halls\\Mine" }));
    ASSERT_TRUE (database.loadPreset (0, target));
    EXPECT_EQ (target.blocks.at (1), state (1));

    // Empty states and names are refused, and so is the relative-path marker.
    EXPECT_EQ (database.addPreset ({}, "Empty"), -1);
    EXPECT_EQ (database.addPreset (state (1), {}), -1);
    EXPECT_EQ (database.addPreset (state (1), ".\\Dot"), -1);
    // The refused calls must not leave entries behind either.
    EXPECT_EQ (database.getNumPresets(), 1);
}

TEST_F (UserFolder, AddingNeverOverwritesAndFindsCategoryFoldersIgnoringCase)
{
    // The Original element cannot come from state (1), so finding it later proves that the file
    // was left alone.
    add ("Halls/Existing.xmlpreset", presetFile ("<Original/>"));
    XmlUserPresetDatabase database (owner, folder(), ".xmlpreset");

    EXPECT_EQ (database.addPreset (state (1), "Halls\\Existing"), -1);
    EXPECT_TRUE (file ("Halls/Existing.xmlpreset").loadFileAsString().contains ("<Original/>"));

    // The typed halls finds the existing Halls, and the listed name takes the spelling on disk,
    // not the one typed.
    ASSERT_EQ (database.addPreset (state (2), "halls\\X"), 1);
    EXPECT_TRUE (file ("Halls/X.xmlpreset").existsAsFile());
    // On a case-sensitive file system a second folder halls could exist beside Halls; this would
    // find it.
    EXPECT_FALSE (file ("halls").exists());
    EXPECT_EQ (database.getPresetName (1), "Halls\\X");

    // No folder deep exists yet, so it is made as typed, and the later DEEP then resolves to it.
    // Position 2 shows that new presets are appended: a scan would list the sub-category ahead of
    // Halls.
    ASSERT_EQ (database.addPreset (state (3), "HALLS\\deep\\Y"), 2);
    EXPECT_TRUE (file ("Halls/deep/Y.xmlpreset").existsAsFile());
    ASSERT_EQ (database.addPreset (state (4), "halls\\DEEP\\Z"), 3);
    EXPECT_TRUE (file ("Halls/deep/Z.xmlpreset").existsAsFile());
    EXPECT_EQ (database.getPresetName (3), "Halls\\deep\\Z");
}

TEST_F (UserFolder, OverwritingAndRenaming)
{
    add ("Halls/A.xmlpreset");
    add ("Halls/B.xmlpreset");
    XmlUserPresetDatabase database (owner, folder(), ".xmlpreset");
    ASSERT_EQ (namesOf (database), juce::StringArray ({ "Halls\\A", "Halls\\B" }));

    RecordingTarget target;
    database.loadPreset (0, target);
    // The bytes exactly as the database hands them out, so that writing them back counts as no
    // change.
    const auto stored = target.blocks.at (0);
    const auto before = file ("Halls/A.xmlpreset").loadFileAsString();

    // The same state under the same name, or a rename to itself in any letter case, changes nothing.
    EXPECT_FALSE (database.overwritePreset (0, stored, "Halls\\A"));
    EXPECT_FALSE (database.renamePreset (0, "Halls\\A"));
    EXPECT_FALSE (database.renamePreset (0, "halls\\a"));
    EXPECT_EQ (file ("Halls/A.xmlpreset").loadFileAsString(), before);
    EXPECT_EQ (namesOf (database), juce::StringArray ({ "Halls\\A", "Halls\\B" }));

    // A new state in another letter case keeps the file and the name.
    ASSERT_TRUE (database.overwritePreset (0, state (7), "HALLS\\a"));
    EXPECT_EQ (database.getPresetName (0), "Halls\\A");
    EXPECT_EQ (listFiles (folder()), juce::StringArray ({ "Halls/A.xmlpreset", "Halls/B.xmlpreset" }));
    database.loadPreset (0, target);
    // The target keeps every block it receives, so the latest load is at the back.
    EXPECT_EQ (target.blocks.back(), state (7));

    // Another preset's file is never overwritten.
    EXPECT_FALSE (database.renamePreset (0, "Halls\\B"));
    EXPECT_FALSE (database.overwritePreset (0, state (8), "Halls\\B"));
    database.loadPreset (1, target);
    // B still has the default state it was written with, so neither refused call reached its file.
    EXPECT_EQ (xmlTextOf (target.blocks.back()), "<PluginStateXml verMaj=\"1\" verMin=\"0\"/>");

    // Renaming into another category moves the file; it keeps its position.
    ASSERT_TRUE (database.renamePreset (1, "Rooms\\B"));
    EXPECT_EQ (namesOf (database), juce::StringArray ({ "Halls\\A", "Rooms\\B" }));
    // This takes the last file out of Halls, which is what makes its folder go.
    ASSERT_TRUE (database.renamePreset (0, "Rooms\\A"));
    EXPECT_EQ (listFiles (folder()), juce::StringArray ({ "Rooms/A.xmlpreset", "Rooms/B.xmlpreset" }));
    EXPECT_FALSE (file ("Halls").exists()) << "the emptied category folder goes";
    database.loadPreset (0, target);
    EXPECT_EQ (target.blocks.back(), state (7));

    // A rename inside a folder keeps the folder as it is spelt on disk.
    ASSERT_TRUE (database.renamePreset (0, "rooms\\C"));
    EXPECT_EQ (database.getPresetName (0), "Rooms\\C");
    EXPECT_TRUE (file ("Rooms/C.xmlpreset").existsAsFile());

    // Two presets are left, so these are the nearest positions below and above the list.
    for (const auto position : { -1, 2 })
    {
        EXPECT_FALSE (database.renamePreset (position, "X"));
        EXPECT_FALSE (database.overwritePreset (position, state (1), "X"));
        EXPECT_FALSE (database.removePreset (position));
    }
}

TEST_F (UserFolder, RemovingDeletesTheFileAndAFolderLeftEmpty)
{
    add ("Halls/A.xmlpreset");
    add ("Rooms/B.xmlpreset");
    add ("Rooms/Sub/C.xmlpreset");
    add ("Top.xmlpreset");
    // An empty file is no preset but gets logged, so the top folder now holds two files that the
    // list does not show.
    add ("Top2.xmlpreset", "");

    XmlUserPresetDatabase database (owner, folder(), ".xmlpreset");
    ASSERT_EQ (database.getNumPresets(), 4);

    // Looking positions up by name keeps the test free of the category order and of shifts after
    // each removal.
    ASSERT_TRUE (database.removePreset (database.indexOf ("Halls\\A")));
    EXPECT_FALSE (file ("Halls").exists());

    // A folder that still holds a sub-folder stays.
    ASSERT_TRUE (database.removePreset (database.indexOf ("Rooms\\B")));
    EXPECT_TRUE (file ("Rooms").isDirectory());

    // The top folder still holds errors.log and the empty file, so it stays.
    ASSERT_TRUE (database.removePreset (database.indexOf ("Top")));
    EXPECT_TRUE (folder().isDirectory());
    EXPECT_EQ (namesOf (database), juce::StringArray ({ "Rooms\\Sub\\C" }));

    // Only the file's own folder is looked at, not its parents.
    ASSERT_TRUE (database.removePreset (0));
    EXPECT_FALSE (file ("Rooms/Sub").exists());
    EXPECT_TRUE (file ("Rooms").isDirectory());

    // The user preset folder is treated the same: its last file gone, it goes; a write makes it again.
    file ("Rooms").deleteFile();
    // With the log and the unlisted file gone, the folder is empty but still there. Nothing
    // removes it until a preset's own removal looks at it, so Last is added and removed again.
    log().deleteFile();
    file ("Top2.xmlpreset").deleteFile();
    ASSERT_EQ (database.addPreset (state (1), "Last"), 0);
    ASSERT_TRUE (database.removePreset (0));
    EXPECT_FALSE (folder().exists());
    // The database keeps its folder setting after the folder has gone, and the write recreates it.
    EXPECT_EQ (database.addPreset (state (1), "Again"), 0);
    EXPECT_TRUE (file ("Again.xmlpreset").existsAsFile());
}

// A preset file is parsed from its text: a DOCTYPE naming another file does not pull that
// file's content into the preset.
TEST_F (UserFolder, ADoctypeSystemReferenceIsNotFollowed)
{
    writeFile (file ("secret.dtd"), "<!ENTITY leak \"Secret content\">");
    // The owner is right and the structure valid, so nothing but the entity can influence how this
    // file is treated.
    add ("Sneaky.xmlpreset", "<?xml version=\"1.0\"?>\n<!DOCTYPE Preset SYSTEM \"secret.dtd\">\n<Preset owner=\"" + owner
                                 + "\"><PluginStateXml note=\"&leak;\"/></Preset>");

    ASSERT_TRUE (juce::parseXML (file ("Sneaky.xmlpreset"))->getFirstChildElement()->getStringAttribute ("note") == "Secret content")
        << "JUCE's file-based parser would read it";

    XmlUserPresetDatabase database (owner, folder(), ".xmlpreset");
    RecordingTarget target;

    // The file may be refused or listed; what counts is that no loaded block contains the other
    // file's text.
    for (int i = 0; i < database.getNumPresets(); ++i)
        database.loadPreset (i, target);

    for (const auto& block : target.blocks)
        EXPECT_FALSE (xmlTextOf (block).contains ("Secret")) << xmlTextOf (block);
}

// A link back up the tree is not followed round and round; a linked folder is still read.
TEST_F (UserFolder, ASymlinkCycleIsScannedOnce)
{
    add ("Halls/A.xmlpreset");
    writeFile (temp.folder.getChildFile ("Elsewhere/Linked.xmlpreset"), presetFile());

    // Links to the preset folder by its full path. Following it would find Halls\Loop\Halls\A and
    // so on without end.
    ASSERT_EQ (symlink (folder().getFullPathName().toRawUTF8(), file ("Halls/Loop").getFullPathName().toRawUTF8()), 0);
    // The relative target is resolved from Halls, where the link lies, so it leads to the preset
    // folder as well.
    ASSERT_EQ (symlink ("..", file ("Halls/Up").getFullPathName().toRawUTF8()), 0);
    // This one leaves the preset folder but forms no cycle, so its preset is listed under the
    // link's name.
    ASSERT_EQ (symlink (temp.folder.getChildFile ("Elsewhere").getFullPathName().toRawUTF8(), file ("Extra").getFullPathName().toRawUTF8()), 0);

    XmlUserPresetDatabase database (owner, folder(), ".xmlpreset");
    auto names = namesOf (database);
    names.sort (false);

    EXPECT_EQ (names, juce::StringArray ({ "Extra\\Linked", "Halls\\A" }));
}

// Names that point outside the folder never create, overwrite, rename or delete a file there.
TEST_F (UserFolder, NamesThatLeaveTheFolderTouchNothingOutsideIt)
{
    // Position 0, the preset that the loop below tries to rename and overwrite.
    add ("Mine.xmlpreset");
    // Several of the names point at this file; its Outside element shows later whether it was
    // written to.
    writeFile (temp.folder.getChildFile ("Outside.xmlpreset"), presetFile ("<Outside/>"));
    XmlUserPresetDatabase database (owner, folder(), ".xmlpreset");

    const auto outside = temp.folder.getChildFile ("Outside.xmlpreset");
    const auto absolute = temp.folder.getChildFile ("Absolute").getFullPathName();

    // Mixes both separators, paths that first go down and then climb out, a full path with and
    // without a leading backslash, single dots and a drive letter.
    const juce::String names[] = { "..\\Outside", "../Outside", "../New", "Sub/../../New", "..\\..\\x", "a/../../Outside",
                                   "a\\..\\..\\New", absolute, "\\" + absolute, ".\\Outside", "Sub\\.\\x", "..", "C:\\Outside" };

    const auto isInside = [&] (const juce::File& f) { return f.isAChildOf (folder()); };
    // Lists from the parent folder and leaves out what lies under User Presets, so new, renamed
    // and missing files around it all show up.
    const auto filesOutside = [&] {
        juce::StringArray all;
        for (const auto& f : listFiles (temp.folder))
            if (! f.startsWith ("User Presets/"))
                all.add (f);
        return all;
    };

    const auto outsideBefore = filesOutside();

    for (const auto& name : names)
    {
        SCOPED_TRACE (name);

        // A name may be refused or turned into one inside the folder; either is accepted. A preset
        // that was added goes again, so that position 0 stays the one from the start.
        const auto position = database.addPreset (state (1), name);

        if (position >= 0)
        {
            EXPECT_TRUE (database.getPresetName (position).isNotEmpty());
            EXPECT_TRUE (database.removePreset (position));
        }

        // Both results are ignored on purpose, since only the effect on disk matters. The list
        // position stays 0 even if a rename succeeds.
        database.renamePreset (0, name);
        database.overwritePreset (0, state (2), name);

        // Whatever happened stays inside the folder.
        for (const auto& f : listFiles (folder()))
            EXPECT_TRUE (isInside (folder().getChildFile (f))) << f;

        // Checked for each name in turn, so that the trace shows which one caused a difference.
        EXPECT_EQ (filesOutside(), outsideBefore);
    }

    // The lists compare paths alone; an overwritten file would show only in its content.
    EXPECT_TRUE (outside.loadFileAsString().contains ("<Outside/>"));
    EXPECT_FALSE (juce::File (absolute).exists());
}

// Host threads read the list (program names) while the message thread edits and rescans it.
TEST_F (UserFolder, ReadersOnOtherThreadsSeeWholeNames)
{
    XmlUserPresetDatabase database (owner, folder(), ".xmlpreset");
    std::atomic<bool> stop { false };
    std::atomic<int> bad { 0 };

    std::thread reader ([&] {
        while (! stop.load())
        {
            // Runs from -1 up to and including the count, so positions outside the list are asked
            // for too. The list can also shrink between the two calls, which is why an empty name
            // is accepted below.
            for (int i = -1; i <= database.getNumPresets(); ++i)
            {
                const auto name = database.getPresetName (i);

                // Every name the other thread gives out, Preset renamed included, starts this way,
                // so anything else is a name caught half changed.
                if (name.isNotEmpty() && ! name.startsWith ("Category\\Preset "))
                    ++bad;
            }

            // The result varies with the moment and is ignored; the call makes the search run
            // against the edits.
            database.indexOf ("Category\\Preset 3");
        }
    });

    // A round adds eight presets, rescans, renames the first and removes from the front until the
    // list is empty, so the reader meets growing, replaced and shrinking lists.
    for (int round = 0; round < 10; ++round)
    {
        for (int i = 0; i < 8; ++i)
            database.addPreset (state (i), "Category\\Preset " + juce::String (i));

        database.reload();
        database.renamePreset (0, "Category\\Preset renamed");

        while (database.getNumPresets() > 0)
            database.removePreset (0);
    }

    // Must come before join, as the reader loops until it sees the flag. The count is read once
    // the thread has ended.
    stop = true;
    reader.join();
    EXPECT_EQ (bad.load(), 0);
}
