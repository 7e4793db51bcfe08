/*
 * Checks how XmlFactoryPresetDatabase merges an optional built-in bank with the pack files found
 * in given folders, and what loading an entry hands to a target. A typical test writes packs into
 * the fixture's temporary folder, constructs the database and compares the listed names. The packs
 * must be on disk before the construction, since no test asks for a second scan. The bank
 * contributes 40 presets, so pack presets that sort behind it begin at position 40.
 */
#include "PresetTestSupport.h"

#include "presets/XmlFactoryPresetDatabase.h"
#include "resources/FactoryPresetBank.h"

#include <gtest/gtest.h>

using namespace presettest;

namespace
{
// All three texts go into the markup unescaped, so they must already be valid inside XML. An empty
// key leaves the nameForSorting attribute out instead of writing it empty.
juce::String preset (const juce::String& name, const juce::String& key = {}, const juce::String& state = "<DEFAULT_PRESET/>")
{
    return "<Preset name=\"" + name + "\"" + (key.isEmpty() ? juce::String() : " nameForSorting=\"" + key + "\"") + ">" + state + "</Preset>";
}

// The strings are joined as they stand, so elements that are not valid presets can be packed too.
juce::String pack (const juce::StringArray& presets)
{
    return "<?xml version=\"1.0\" ?>\r\n<AggregatedPresets>" + presets.joinIntoString ("\r\n") + "</AggregatedPresets>";
}

std::unique_ptr<juce::XmlElement> builtInBank()
{
    // The explicit size bounds the conversion, so the data needs no terminating zero.
    return XmlFactoryPresetDatabase::parseXmlText (juce::String::fromUTF8 (factoryPresetBankData, factoryPresetBankSize));
}

juce::StringArray namesOf (const XmlFactoryPresetDatabase& database)
{
    juce::StringArray names;

    for (int i = 0; i < database.getNumPresets(); ++i)
        names.add (database.getPresetName (i));

    return names;
}

class PackFolder : public ::testing::Test
{
protected:
    void addPack (const juce::String& fileName, const juce::String& text) { writeFile (temp.folder.getChildFile (fileName), text); }

    // GoogleTest builds a new fixture for each test, so packs of one test are not seen by the
    // next.
    TemporaryFolder temp;
};
} // namespace

TEST_F (PackFolder, PresetsWithoutKeysFollowTheBankInCodePointOrder)
{
    addPack ("One.hvmPresetPack", pack ({ preset ("beta"), preset ("Alpha") }));
    // A key without leading underscores, here equal to the name, leaves its preset behind the
    // bank.
    addPack ("Two.hvmPresetPack", pack ({ preset ("alpha"), preset ("Packs\\Gamma", "Packs\\Gamma") }));

    XmlFactoryPresetDatabase database (builtInBank(), { temp.folder });
    const auto names = namesOf (database);

    ASSERT_EQ (names.size(), 44);
    EXPECT_EQ (names[0], "-- Default --");
    EXPECT_EQ (names[39], "Special\\Vox Male Big");
    // Capitals come before small letters in code point order: A is 65, P 80, a 97, b 98. A sort
    // ignoring case would put beta ahead of Packs\Gamma. The presets of both files are mixed, so
    // neither file order nor order within a file decides.
    EXPECT_EQ (names.joinIntoString ("|", 40), "Alpha|Packs\\Gamma|alpha|beta");
}

TEST_F (PackFolder, AKeyWithTwoUnderscoresJoinsTheBankAndMaySortFirst)
{
    // The keys, not the names, pick the places: the first sorts ahead of the bank's default
    // preset, the second directly behind Halls\Big Hall Dark.
    addPack ("First.hvmPresetPack", pack ({ preset ("Packs\\First", "__000"), preset ("Packs\\Among Halls", "__1__Halls\\C") }));

    XmlFactoryPresetDatabase database (builtInBank(), { temp.folder });
    const auto names = namesOf (database);

    ASSERT_EQ (names.size(), 42);
    EXPECT_EQ (names[0], "Packs\\First");
    EXPECT_EQ (names[1], "-- Default --");
    EXPECT_EQ (names.indexOf ("Packs\\Among Halls"), names.indexOf ("Halls\\Big Hall Dark") + 1);
}

TEST_F (PackFolder, OneBadPresetSpoilsItsWholePackAndNothingElse)
{
    // Four faults, one each: two states, no state, no name, and a wrong element name.
    const juce::String bad[] = {
        preset ("Two States", {}, "<DEFAULT_PRESET/><DEFAULT_PRESET/>"),
        preset ("No State", {}, ""),
        "<Preset nameForSorting=\"x\"><DEFAULT_PRESET/></Preset>",
        "<Other name=\"Not A Preset\"><DEFAULT_PRESET/></Other>",
    };

    // The bad preset stands between two good ones, so a reader that kept what came before the
    // fault, or skipped just the bad element, would list extra names.
    for (int i = 0; i < 4; ++i)
        addPack ("Bad" + juce::String (i) + ".hvmPresetPack", pack ({ preset ("Bad\\Good Before " + juce::String (i)), bad[i], preset ("Bad\\After") }));

    addPack ("Good.hvmPresetPack", pack ({ preset ("Good\\One"), preset ("Good\\Two") }));
    addPack ("Broken.hvmPresetPack", "<AggregatedPresets><Preset name=\"Broken\">");
    // Well-formed but without presets: it adds nothing and disturbs nothing.
    addPack ("Empty.hvmPresetPack", "<AggregatedPresets/>");

    // The preset itself is complete. Behind it, the file ends after two bytes of a four-byte UTF-8
    // sequence, which is why it is written as raw bytes and not as text.
    const auto text = pack ({ preset ("Utf\\Cut Short") }) + "<!--";
    juce::MemoryBlock cutShort (text.toRawUTF8(), text.getNumBytesAsUTF8());
    cutShort.append ("\xf0\x9f", 2);
    ASSERT_TRUE (temp.folder.getChildFile ("Utf.hvmPresetPack").replaceWithData (cutShort.getData(), cutShort.getSize()));

    XmlFactoryPresetDatabase database (builtInBank(), { temp.folder });
    const auto names = namesOf (database);

    // 40 from the bank plus the two of Good.hvmPresetPack.
    ASSERT_EQ (names.size(), 42);
    EXPECT_EQ (names.joinIntoString ("|", 40), "Good\\One|Good\\Two");
}

TEST_F (PackFolder, OnlyPackFilesDirectlyInTheFolderAreRead)
{
    // Three near misses: a pack one level down, a pack's text under another extension, and a
    // folder with the pack extension.
    writeFile (temp.folder.getChildFile ("Sub").getChildFile ("Deep.hvmPresetPack"), pack ({ preset ("Deep") }));
    addPack ("Other.xml", pack ({ preset ("Other") }));
    temp.folder.getChildFile ("Folder.hvmPresetPack").createDirectory();
    addPack ("Top.hvmPresetPack", pack ({ preset ("Top") }));

    XmlFactoryPresetDatabase database (builtInBank(), { temp.folder });

    EXPECT_EQ (namesOf (database).joinIntoString ("|", 40), "Top");
}

TEST_F (PackFolder, TwoPresetsOfOneNameBothAppear)
{
    addPack ("A.hvmPresetPack", pack ({ preset ("Twin") }));
    addPack ("B.hvmPresetPack", pack ({ preset ("Twin") }));

    XmlFactoryPresetDatabase database (builtInBank(), { temp.folder });

    EXPECT_EQ (namesOf (database).joinIntoString ("|", 40), "Twin|Twin");
}

TEST_F (PackFolder, WithoutABankOnlyThePacksAreListed)
{
    addPack ("A.hvmPresetPack", pack ({ preset ("Only") }));

    // A null bank and a folder that does not exist are both accepted and add no presets.
    XmlFactoryPresetDatabase database (nullptr, { temp.folder, temp.folder.getChildFile ("missing") });

    EXPECT_EQ (namesOf (database), juce::StringArray ({ "Only" }));
}

TEST_F (PackFolder, LoadingHandsTheStateElementOverUnchanged)
{
    // The nested element and the escaped ampersand would show a loss in parsing or writing back.
    const juce::String state = "<Anything a=\"1\"><b c=\"x&amp;y\"/></Anything>";
    addPack ("A.hvmPresetPack", pack ({ preset ("Packs\\State", {}, state) }));

    XmlFactoryPresetDatabase database (nullptr, { temp.folder });
    RecordingTarget target;

    ASSERT_TRUE (database.loadPreset (0, target));
    ASSERT_EQ (target.blocks.size(), 1u);
    EXPECT_EQ (xmlTextOf (target.blocks[0]), state);

    // The block is JUCE's binary XML form.
    juce::MemoryBlock expected;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (state), expected);
    EXPECT_EQ (target.blocks[0], expected);
}

TEST_F (PackFolder, PositionsOutsideTheListGiveNothingAndLoadNothing)
{
    XmlFactoryPresetDatabase database (builtInBank(), {});
    RecordingTarget target;

    // The bank alone fills positions 0 to 39, so -1 and 40 are the nearest positions outside.
    for (const auto position : { -1, 40, 1000 })
    {
        EXPECT_TRUE (database.getPresetName (position).isEmpty()) << position;
        EXPECT_FALSE (database.loadPreset (position, target)) << position;
    }

    EXPECT_TRUE (target.blocks.empty());
}

// A pack is parsed from its text: a DOCTYPE naming another file does not pull that file's
// content into the document.
TEST_F (PackFolder, ADoctypeSystemReferenceIsNotFollowed)
{
    writeFile (temp.folder.getChildFile ("secret.dtd"), "<!ENTITY leak \"Secret content\">");
    addPack ("Sneaky.hvmPresetPack", "<?xml version=\"1.0\"?>\n<!DOCTYPE AggregatedPresets SYSTEM \"secret.dtd\">\n"
                                     "<AggregatedPresets><Preset name=\"&leak;\"><DEFAULT_PRESET/></Preset></AggregatedPresets>");

    // JUCE's file-based parser would read it.
    const auto viaFile = juce::parseXML (temp.folder.getChildFile ("Sneaky.hvmPresetPack"));
    // Proves that the reference works when followed; without this, the loop below could pass
    // merely because the DTD was faulty.
    ASSERT_NE (viaFile, nullptr);
    ASSERT_EQ (viaFile->getFirstChildElement()->getStringAttribute ("name"), "Secret content");

    XmlFactoryPresetDatabase database (nullptr, { temp.folder });

    // Dropping the pack and listing it without the entity's text are both acceptable here.
    for (const auto& name : namesOf (database))
        EXPECT_FALSE (name.contains ("Secret")) << name;
}
