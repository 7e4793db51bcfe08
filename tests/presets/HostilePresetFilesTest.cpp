// User preset files and preset packs that JUCE's XML parser cannot survive, read on a small thread.
#include "PresetTestSupport.h"

#include "presets/XmlFactoryPresetDatabase.h"
#include "presets/XmlUserPresetDatabase.h"
#include "tests/support/HostileXmlCases.h"
#include "tests/support/SmallStackThread.h"

#include <gtest/gtest.h>

using namespace presettest;

namespace
{
const juce::String owner { "com.Halvenmark.Quenta" };
const juce::String header { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" };

juce::String caseName (size_t index) { return "Case" + juce::String ((int) index); }

juce::StringArray namesOf (const ReadOnlyFactoryPresetBackend::Database& database)
{
    juce::StringArray names;

    for (int i = 0; i < database.getNumPresets(); ++i)
        names.add (database.getPresetName (i));

    return names;
}

// Every listed preset handed to a target, which writes its state out again.
void loadAll (const ReadOnlyFactoryPresetBackend::Database& database)
{
    RecordingTarget target;

    for (int i = 0; i < database.getNumPresets(); ++i)
        database.loadPreset (i, target);
}
} // namespace

TEST (HostilePresetFiles, UserPresetsThatCannotBeParsedAreLoggedAsNoXmlAndLeftOut)
{
    TemporaryFolder temp;
    const auto& cases = HostileXmlCase::all();

    // The state element is the preset's only child, so a file is listed exactly when it is read.
    for (size_t i = 0; i < cases.size(); ++i)
        writeFile (temp.folder.getChildFile (caseName (i) + ".xmlpreset"),
                   header + "<Preset owner=\"" + owner + "\"><PluginStateXml verMaj=\"1\" verMin=\"0\">" + cases[i].content (2)
                       + "</PluginStateXml></Preset>");

    juce::StringArray names;
    ASSERT_TRUE (SmallStackThread::run ([&] {
        XmlUserPresetDatabase database (owner, temp.folder, ".xmlpreset");
        names.clear();

        // Each preset loaded and written again under a new name, as the preset bar renames.
        for (int i = 0; i < database.getNumPresets(); ++i)
        {
            names.add (database.getPresetName (i));
            RecordingTarget target;
            ASSERT_TRUE (database.loadPreset (i, target));
            ASSERT_TRUE (database.overwritePreset (i, target.blocks.back(), names[i] + "Again"));
        }
    }));

    const auto log = temp.folder.getChildFile ("errors.log").loadFileAsString();

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto name = caseName (i);
        EXPECT_EQ (names.contains (name), cases[i].accepted) << cases[i].what;
        EXPECT_EQ (temp.folder.getChildFile (name + "Again.xmlpreset").existsAsFile(), cases[i].accepted) << cases[i].what;
        EXPECT_EQ (log.contains ("-> File \"" + name + ".xmlpreset\" is no XML file!"), ! cases[i].accepted) << cases[i].what;
    }
}

// A state block that does not come from a parsed file is checked too before it is written.
TEST (HostilePresetFiles, AHostileStateBlockIsWrittenAsAPresetWithoutState)
{
    TemporaryFolder temp;
    juce::MemoryOutputStream chunk;
    chunk.writeInt (0x21324356);
    const auto text = HostileXmlCase::chain (100000);
    chunk.writeInt ((int) text.length() + 1);
    chunk << text;
    chunk.writeByte (0);

    ASSERT_TRUE (SmallStackThread::run ([&] {
        XmlUserPresetDatabase database (owner, temp.folder, ".xmlpreset");
        EXPECT_EQ (database.addPreset (chunk.getMemoryBlock(), "Deep"), 0);
    }));

    const auto written = juce::parseXML (temp.folder.getChildFile ("Deep.xmlpreset"));
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getNumChildElements(), 0);
}

TEST (HostilePresetFiles, PacksThatCannotBeParsedAreSkipped)
{
    TemporaryFolder temp;
    const auto& cases = HostileXmlCase::all();

    for (size_t i = 0; i < cases.size(); ++i)
        writeFile (temp.folder.getChildFile (caseName (i) + ".hvmPresetPack"),
                   header + "<AggregatedPresets><Preset name=\"" + caseName (i) + "\"><DEFAULT_PRESET>" + cases[i].content (3)
                       + "</DEFAULT_PRESET></Preset></AggregatedPresets>");

    juce::StringArray names;
    ASSERT_TRUE (SmallStackThread::run ([&] {
        XmlFactoryPresetDatabase database (nullptr, { temp.folder });
        names = namesOf (database);
        loadAll (database);
    }));

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ (names.contains (caseName (i)), cases[i].accepted) << cases[i].what;
}
