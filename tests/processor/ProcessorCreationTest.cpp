// Creating the plug-in: the translation file, construction, and what a new instance holds.
#include "ProcessorTestSupport.h"

#include "foundation/Constants.h"
#include "tests/support/ExpectedParameters.h"

namespace
{
using namespace proctest;

// Installs translation files, builds the processor and reads back what a fresh instance holds.
// JUCE keeps the current mappings process-wide, so this guard clears them when the test that
// installs a file ends, and later tests see untranslated names again. The other tests build the
// processor directly or through the plug-in factory function, then read its presets, host
// parameters, first saved state and shared resources.
struct MappingsReset
{
    ~MappingsReset() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};
} // namespace

TEST (ProcessorCreation, TheTranslationFileIsInstalledBeforeTheParametersAreNamed)
{
    // Declared first so that it is destroyed last, after the processor and the recorder. It also
    // runs when a failed ASSERT leaves the test early.
    const MappingsReset reset;
    const auto folder = sandboxHome().getChildFile ("translation");
    const auto file = folder.getChildFile ("QuentaLang.data");
    folder.createDirectory();
    file.replaceWithText ("language: German\ncountries: de\n\n\"Decay\" = \"Nachhall\"\n\"Loading Plugin State\" = \"Zustand laden\"\n");

    EXPECT_FALSE (installTranslationFile (folder));
    EXPECT_FALSE (installTranslationFile (folder.getChildFile ("absent.data")));
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings(), nullptr);

    ASSERT_TRUE (installTranslationFile (file));
    ASSERT_NE (juce::LocalisedStrings::getCurrentMappings(), nullptr);
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings()->getLanguageName(), "German");
    EXPECT_EQ (juce::translate ("decay"), "Nachhall"); // keys ignore case

    // Has to be built after the file is installed, as the parameter names are expected in
    // translation from the start.
    TzSurroundReverbAudioProcessor processor;
    MessageRecorder messages (processor);
    EXPECT_EQ (hostParameter (processor, ParameterIDs::decay)->getName (100), "Nachhall");

    // Messages are translated too.
    const char junk[] = "garbage that is long enough";
    processor.setStateInformation (junk, (int) sizeof (junk));
    const auto shown = messages.take();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].message.title, "Zustand laden");
}

TEST (ProcessorCreation, TheTranslationFileLiesInTheCommonApplicationDataFolder)
{
    EXPECT_EQ (getTranslationFile(),
               juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getChildFile ("Halvenmark/QuentaLang.data"));
}

TEST (ProcessorCreation, ANewInstanceHoldsTheFirstPresetAndTheHostsParameters)
{
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    auto* processor = dynamic_cast<TzSurroundReverbAudioProcessor*> (created.get());
    ASSERT_NE (processor, nullptr);
    MessageRecorder messages (*processor);
    pumpPendingMessages();

    const auto current = processor->presetBackend.getCurrentPreset();
    // Presets count from 1 and programs from 0, so this same preset is saved as program 0 further
    // down.
    EXPECT_EQ (current.index, 1);
    EXPECT_EQ (current.name, "-- Default --");
    EXPECT_FALSE (current.modified);

    // The 25 host parameters in definition order, "analyzerMode" not among them.
    juce::StringArray expected;

    for (const auto& parameter : quenta::expected::getParameters())
        if (parameter.seenByHost)
            expected.add (parameter.id);

    ASSERT_EQ (expected.size(), 25);
    juce::StringArray ids;

    for (auto* parameter : processor->getParameters())
        ids.add (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->getParameterID());

    // The comparison covers order as well as content: the same 25 ids in another order would fail.
    EXPECT_EQ (ids, expected);
    EXPECT_NE (processor->bundle.getParameter (ParameterIDs::analyzerMode), nullptr);

    // Its first save holds the default preset's name and program 0.
    const auto xml = xmlOf (stateOf (*processor));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName ("discardable")->getChildByName ("lastPresetName")->getStringAttribute ("value"), "-- Default --");
    EXPECT_EQ (xml->getChildByName ("discardable")->getChildByName ("restoreGuardLastProgramIdx")->getIntAttribute ("value"), 0);
    EXPECT_TRUE (messages.take().empty());

    // A generic editor until the real one exists.
    EXPECT_TRUE (processor->hasEditor());
    // Declared after the processor's owner, so the editor is deleted before the processor it
    // belongs to.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    EXPECT_NE (editor, nullptr);
}

TEST (ProcessorCreation, InstancesShareThePresetDatabases)
{
    TzSurroundReverbAudioProcessor a, b;
    // Compares the two handles, not their contents: both instances must point at one object.
    EXPECT_EQ (a.globalDspResources, b.globalDspResources);
    EXPECT_EQ (a.globalDspResources->userPresets.getNumPresets(), userPresetNames.size());
}
