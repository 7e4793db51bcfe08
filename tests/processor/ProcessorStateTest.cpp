// The plug-in state: the document class, save and restore, migrations, bad chunks, messages.
#include "ProcessorTestSupport.h"

#include "foundation/Constants.h"

#include <future>
#include <thread>

namespace
{
using namespace proctest;

// Saves, alters and restores state chunks and checks what the processor, its preset backend and
// its guard hold afterwards. A chunk is XML in JUCE's binary wrapping; older roots are first
// wrapped into a document, which is then checked, migrated and applied to the parameters. The
// fixture starts key parameters at values that neither the sample state nor the defaults use, so
// restored, reset and untouched values can be told apart. Messages are posted, and the recorder's
// take delivers them before returning them. The tests of bad chunks compare values, preset and
// saved bytes with those from before.
const juce::String unknownFormat { "The plugin state could not be restored: Unknown format!" };

// The bundle's state of a freshly created processor, with a few values changed, as one STATE.
juce::String stateElementWithout (const juce::StringArray& leftOut, const juce::String& extraAttributes = {})
{
    // The extra attributes follow directly after a closing quote, so a caller has to begin them
    // with a space.
    juce::String text ("<STATE verMajor=\"1\" verMinor=\"0\"" + extraAttributes + ">");
    // Holds 26 entries, the 25 host parameters and analyzerMode. With nothing left out, a restore
    // finds every value and has no cause to report a missing one.
    const std::pair<const char*, const char*> values[] = {
        { "bellDampFreqInHz", "2000.0" },
        { "bellDampGainInDecibels", "-1.5" },
        { "bellDampQ", "1.0" },
        { "bypass", "false" },
        { "decay", "2.0" },
        { "density", "true" },
        { "diffusion", "0.25" },
        { "earlyLateMix", "0.75" },
        { "highDampFreqInHz", "5000.0" },
        { "highEQFreqInHz", "2000.0" },
        { "highEQGainInDecibels", "1.0" },
        { "lowCutFreqInHz", "30.0" },
        { "lowDampFreqInHz", "40.0" },
        { "lowEQFreqInHz", "150.0" },
        { "lowEQGainInDecibels", "-2.0" },
        { "mix", "0.5" },
        { "movementAmt", "0.5" },
        { "movementSpeedInHz", "2.0" },
        { "size", "0.5" },
        { "spatialBalanceFrontBack", "0.25" },
        { "spatialBalanceLeftRight", "-0.25" },
        { "spatialBalanceUpDown", "0.5" },
        { "lowFreqDecay", "2.0" },
        { "lowFreqDecayCrossoverFreq", "200.0" },
        { "analyzerMode", "2" },
        { "wetLevel", "-6.0" },
    };

    // Ids are matched whole: leaving out lowFreqDecay keeps lowFreqDecayCrossoverFreq, so a test
    // that wants both gone has to name both.
    for (const auto& [id, value] : values)
        if (! leftOut.contains (id))
            text << "<param_" << id << " val=\"" << value << "\"/>";

    return text + "</STATE>";
}

// A processor whose every parameter is away from the values above and from its default.
struct Fixture
{
    Fixture() : messages (processor)
    {
        // Each start value differs from the sample state and from the default. For lowFreqDecay,
        // 3.0 means untouched, 2.0 restored from the sample and 1.0 reset. Changing one of these
        // to match either side would let a check pass without the restore having done anything.
        set ("lowFreqDecay", 3.0f);
        set ("lowFreqDecayCrossoverFreq", 400.0f);
        set ("wetLevel", 3.0f);
        set ("decay", 9.0f);
        processor.bundle.getParameterAs<ppf::ParameterChoice> (ParameterIDs::analyzerMode)->setIndex (1);
        // Empties the recorder, so what a test takes later comes from its own restores.
        messages.take();
    }

    void set (const juce::String& id, float value)
    {
        processor.bundle.getParameterAs<ppf::ParameterFloat> (id)->setValue (value);
    }

    float floatValue (const juce::String& id) const
    {
        return processor.bundle.getParameterAs<ppf::ParameterFloat> (id)->getValue();
    }

    float defaultOf (const juce::String& id) const
    {
        // Read from the definition instead of being written out, so the checks follow when a
        // default changes.
        return processor.bundle.getParameterAs<ppf::ParameterFloat> (id)->getDefinition().getDefaultValue();
    }

    int analyzerMode() const
    {
        return processor.bundle.getParameterAs<ppf::ParameterChoice> (ParameterIDs::analyzerMode)->getIndex();
    }

    void restore (const juce::MemoryBlock& chunk)
    {
        // Does not pump the message loop. A caller that reads the current preset or expects
        // messages has to pump or take first.
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    // Must stay above the recorder, which is built from it and destroyed before it.
    TzSurroundReverbAudioProcessor processor;
    MessageRecorder messages;
};
} // namespace

//==============================================================================
TEST (PluginStateDocument, SetFromXmlChecksRootVersionsAndSections)
{
    struct Case
    {
        const char* xml;
        // As the table shows, 4 means accepted, 0 a missing or negative version number, 1 a
        // foreign root or an unsupported version, 2 a malformed section and 3 a tag present in
        // both sections.
        int status;
    };
    // In the two value sections an element carries either a lone value attribute or a single child
    // element. Both together, two children, no content or a second attribute give 2, and so does
    // plain text in a section. The accepted second case uses both permitted forms side by side.
    const Case cases[] = {
        { "<PluginStateXml verMaj=\"1\" verMin=\"0\"/>", 4 },
        { "<PluginStateXml verMaj=\"1\" verMin=\"0\"><parameters><STATE/></parameters>"
          "<persistent><version value=\"4\"/></persistent>"
          "<discardable><lastPresetName value=\"x\"/><other><child/></other></discardable></PluginStateXml>",
          4 },
        { "<Other verMaj=\"1\" verMin=\"0\"/>", 1 },
        { "<PluginStateXml verMin=\"0\"/>", 0 },
        { "<PluginStateXml verMaj=\"1\"/>", 0 },
        { "<PluginStateXml verMaj=\"-1\" verMin=\"0\"/>", 0 },
        { "<PluginStateXml verMaj=\"2\" verMin=\"0\"/>", 1 },
        { "<PluginStateXml verMaj=\"1\" verMin=\"1\"/>", 1 },
        { "<PluginStateXml verMaj=\"1\" verMin=\"0\"><persistent><version value=\"4\" other=\"1\"/></persistent></PluginStateXml>", 2 },
        { "<PluginStateXml verMaj=\"1\" verMin=\"0\"><persistent><version/></persistent></PluginStateXml>", 2 },
        { "<PluginStateXml verMaj=\"1\" verMin=\"0\"><discardable><a value=\"1\"><b/></a></discardable></PluginStateXml>", 2 },
        { "<PluginStateXml verMaj=\"1\" verMin=\"0\"><discardable><a><b/><c/></a></discardable></PluginStateXml>", 2 },
        { "<PluginStateXml verMaj=\"1\" verMin=\"0\"><discardable>text</discardable></PluginStateXml>", 2 },
        { "<PluginStateXml verMaj=\"1\" verMin=\"0\"><persistent><a value=\"1\"/></persistent>"
          "<discardable><a value=\"2\"/></discardable></PluginStateXml>",
          3 },
    };

    for (const auto& c : cases)
    {
        // A new document for each case, so an accepted one cannot leave content behind for the
        // next check.
        PluginState state;
        EXPECT_EQ (state.setFromXml (juce::parseXML (c.xml)), c.status) << c.xml;

        // Only an accepted document replaces the empty one.
        EXPECT_EQ (state.getRoot().getNumChildElements() > 0, c.status == 4 && juce::String (c.xml).contains ("parameters")) << c.xml;
    }

    PluginState state;
    // A failed parse yields a null pointer, so null has to be refused like an unknown root and not
    // dereferenced.
    EXPECT_EQ (state.setFromXml (nullptr), 1);
}

TEST (PluginStateDocument, ValueElementsLiveInOneSectionOnce)
{
    PluginState state;
    state.setIntValue ("version", 2, PluginState::persistent);
    // Writing a tag to the other section moves it there and does not duplicate it. The value goes
    // from persistent to discardable and back, and a single entry with 4 remains. Two entries
    // would make the document fail its own check with status 3 when read again.
    state.setIntValue ("version", 3, PluginState::discardable);
    state.setIntValue ("version", 4, PluginState::persistent);
    state.setLastPresetName ("Halls\\Big Hall");
    state.setLastPresetName ("Rooms\\Small Room");
    state.setLastPresetChanged (true);

    EXPECT_EQ (state.getRoot().toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<PluginStateXml verMaj=\"1\" verMin=\"0\"><persistent><version value=\"4\"/></persistent>"
               "<discardable><lastPresetName value=\"Rooms\\Small Room\"/><lastPresetChanged value=\"1\"/></discardable></PluginStateXml>");
    EXPECT_EQ (state.getIntValue ("version"), 4);
    // An absent number reads as -1, so a caller cannot tell it from a stored -1.
    EXPECT_EQ (state.getIntValue ("absent"), -1);
    EXPECT_EQ (state.getLastPresetName(), "Rooms\\Small Room");
    EXPECT_TRUE (state.getLastPresetChanged());
    EXPECT_EQ (state.getStringValue ("absent", "fallback"), "fallback");

    // What the document writes is accepted back.
    PluginState copy;
    // The copy is handed over whole while the original keeps its own tree, so the later calls on
    // the original are unaffected.
    EXPECT_EQ (copy.setFromXml (state.createXmlCopy()), 4);

    state.setParameterState (std::make_unique<juce::XmlElement> ("STATE"));
    // Replaces the STATE set just before; the parameters section keeps a single child, as the
    // count below confirms.
    state.setParameterState (std::make_unique<juce::XmlElement> ("DEFAULT_PRESET"));
    ASSERT_NE (state.getParameterState(), nullptr);
    EXPECT_EQ (state.getParameterState()->getTagName(), "DEFAULT_PRESET");
    EXPECT_EQ (state.getRoot().getChildByName ("parameters")->getNumChildElements(), 1);
    // Null removes the current parameter state, and reading it then gives null again.
    state.setParameterState (nullptr);
    EXPECT_EQ (state.getParameterState(), nullptr);
}

//==============================================================================
TEST (ProcessorState, SaveAndRestoreRoundTripsBitExactlyWithPresetAndGuard)
{
    // Outlives the source processor, so the second half can depend on nothing but these bytes.
    juce::MemoryBlock saved;

    {
        TzSurroundReverbAudioProcessor source;
        MessageRecorder messages (source);
        source.setCurrentProgram (8); // "Halls\Big Hall Bright"
        // These are normalised positions from 0 to 1, not real values. The restored processor must
        // turn the saved text back into values that print as exactly the same text.
        hostParameter (source, ParameterIDs::size)->setValueNotifyingHost (0.123f);
        hostParameter (source, ParameterIDs::mix)->setValueNotifyingHost (0.3f);
        for (const auto& id : { ParameterIDs::lowEQFreqInHz, ParameterIDs::decay, ParameterIDs::highDampFreqInHz, ParameterIDs::bellDampQ })
            hostParameter (source, id)->setValueNotifyingHost (0.3f);
        source.bundle.getParameterAs<ppf::ParameterChoice> (ParameterIDs::analyzerMode)->setIndex (2);
        // The modified mark arrives through the message loop. Saving before it is set would store
        // a 0 for lastPresetChanged and break the check below.
        ASSERT_TRUE (pumpUntil ([&] { return source.presetBackend.currentPresetModified.get(); }));

        saved = stateOf (source);
        EXPECT_TRUE (messages.take().empty());

        const auto xml = xmlOf (saved);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "PluginStateXml");
        EXPECT_EQ (xml->getChildElement (0)->getTagName(), "parameters");
        EXPECT_EQ (xml->getChildElement (1)->getTagName(), "discardable");
        // A plain save writes no persistent section, so its two sections can be checked by
        // position.
        EXPECT_EQ (xml->getChildByName ("persistent"), nullptr);
        const auto* discardable = xml->getChildByName ("discardable");
        // The three entries are read by position: preset name, modified mark, then saved program.
        // Reordering the writes would break these checks and the byte comparison at the end.
        EXPECT_EQ (discardable->getChildElement (0)->getStringAttribute ("value"), "Halls\\Big Hall Bright");
        EXPECT_EQ (discardable->getChildElement (1)->getStringAttribute ("value"), "1");
        EXPECT_EQ (discardable->getChildElement (2)->getTagName(), "restoreGuardLastProgramIdx");
        EXPECT_EQ (discardable->getChildElement (2)->getStringAttribute ("value"), "8");

        // A preset's state holds the parameters only.
        const auto preset = source.getPresetState();
        const auto presetXml = xmlOf (preset);
        ASSERT_NE (presetXml, nullptr);
        // The single child is the parameters section. Name, mark and program index stay out, so
        // loading a preset cannot overwrite them.
        EXPECT_EQ (presetXml->getNumChildElements(), 1);
    }

    // Restored on a host thread, as hosts do.
    TzSurroundReverbAudioProcessor restored;
    MessageRecorder messages (restored);
    std::thread host ([&] { restored.setStateInformation (saved.getData(), (int) saved.getSize()); });
    // The join ends all use of the captured references before this thread reads the processor, and
    // the pump then delivers whatever the restore posted.
    host.join();
    pumpPendingMessages();

    const auto current = restored.presetBackend.getCurrentPreset();
    EXPECT_EQ (current.name, "Halls\\Big Hall Bright");
    // Program 8 counts from 0 and preset 9 from 1; both name the same entry, and each has to
    // survive the round trip.
    EXPECT_EQ (current.index, 9);
    EXPECT_TRUE (current.modified);
    EXPECT_EQ (restored.getStateRestoreGuard().getSavedProgramIdx(), 8);
    EXPECT_EQ (restored.getCurrentProgram(), 8);
    EXPECT_EQ (restored.bundle.getParameterAs<ppf::ParameterChoice> (ParameterIDs::analyzerMode)->getIndex(), 2);
    EXPECT_TRUE (messages.take().empty());

    // Compares whole chunks byte by byte, which covers every parameter, the order of elements and
    // the number formatting at once.
    EXPECT_EQ (stateOf (restored), saved);

    // And again: a restore of what it saved changes nothing.
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    pumpPendingMessages();
    EXPECT_EQ (stateOf (restored), saved);
}

TEST (ProcessorState, PresetNamesAreFoundExactlyOrKeptWithoutIndex)
{
    struct Case
    {
        const char* name;
        int index;
    };
    // Index 0 means that no preset has the name. The lookup is case-sensitive: "Halls\Big Hall" is
    // preset 8, while its lower-case spelling finds nothing. User presets are found as well, so
    // "Zed" gives 40 + 3 = 43.
    const Case cases[] = {
        { "Halls\\Big Hall", 8 },
        { "halls\\big hall", 0 },
        { "Somewhere\\Lost Preset", 0 },
        { "Zed", numFactoryPresets + 3 },
    };

    for (const auto& c : cases)
    {
        Fixture f;
        const auto chunk = chunkOf ("<PluginStateXml verMaj=\"1\" verMin=\"0\"><parameters>" + stateElementWithout ({})
                                    + "</parameters><discardable><lastPresetName value=\"" + juce::String (c.name)
                                    + "\"/><lastPresetChanged value=\"0\"/></discardable></PluginStateXml>");
        f.restore (chunk);
        pumpPendingMessages();

        const auto current = f.processor.presetBackend.getCurrentPreset();
        // The name from the chunk is kept even when the index is 0, so a later save does not lose
        // it.
        EXPECT_EQ (current.name, c.name);
        EXPECT_EQ (current.index, c.index) << c.name;
        EXPECT_FALSE (current.modified) << c.name;
        EXPECT_FLOAT_EQ (f.floatValue ("decay"), 2.0f);
    }
}

TEST (ProcessorState, APresetDocumentLeavesTheCurrentPresetToTheBackend)
{
    Fixture f;
    f.processor.setCurrentProgram (8);
    const auto before = f.processor.presetBackend.getCurrentPreset();

    // A host restore of a document without preset information.
    f.restore (chunkOf ("<PluginStateXml verMaj=\"1\" verMin=\"0\"><parameters>" + stateElementWithout ({}) + "</parameters></PluginStateXml>"));
    pumpPendingMessages();

    const auto after = f.processor.presetBackend.getCurrentPreset();
    // The old preset stays current although the values now come from the chunk, decay 2.0 among
    // them. Without preset information in the document, the processor leaves name and index alone.
    EXPECT_EQ (after.name, before.name);
    EXPECT_EQ (after.index, before.index);
    EXPECT_FLOAT_EQ (f.floatValue ("decay"), 2.0f);
    EXPECT_TRUE (f.messages.take().empty());
}

TEST (ProcessorState, OlderFormsMigrate)
{
    struct Case
    {
        const char* what;
        juce::String xml;
        // Expected afterwards: the three migrated values, "default" meaning the definition's.
        bool lowFreqDecayAtDefault, analyzerModeAtDefault, wetLevelAtDefault;
        bool messageShown;
    };

    // Wraps a STATE in a complete document. The extra text lands after the parameters section,
    // which is where the version 4 case puts its persistent section.
    const auto inDocument = [] (const juce::String& state, const juce::String& extra = {}) {
        return "<PluginStateXml verMaj=\"1\" verMin=\"0\"><parameters>" + state + "</parameters>" + extra + "</PluginStateXml>";
    };

    // The two lowFreqDecay values always go missing together and share one flag. A bare STATE and
    // a document without a version are both filled up silently; the last case alone expects a
    // message.
    const Case cases[] = {
        { "bare STATE, complete", stateElementWithout ({}), false, false, false, false },
        { "bare STATE without lowFreqDecay", stateElementWithout ({ "lowFreqDecay", "lowFreqDecayCrossoverFreq" }), true, false, false, false },
        { "bare STATE without analyzerMode", stateElementWithout ({ "analyzerMode" }), false, true, false, false },
        { "bare STATE without wetLevel", stateElementWithout ({ "wetLevel" }), false, false, true, false },
        { "document without all three", inDocument (stateElementWithout ({ "lowFreqDecay", "lowFreqDecayCrossoverFreq", "analyzerMode", "wetLevel" })),
          true, true, true, false },
        // A document that says it is already of version 4 is not migrated: the bundle finds the
        // value missing, resets it and says so.
        { "version 4 without wetLevel", inDocument (stateElementWithout ({ "wetLevel" }), "<persistent><version value=\"4\"/></persistent>"),
          false, false, true, true },
    };

    for (const auto& c : cases)
    {
        Fixture f;
        f.restore (chunkOf (c.xml));
        const auto shown = f.messages.take();

        // This value is present in every case, so it proves that the rest of the chunk was applied
        // and that a missing value did not make the restore give up.
        EXPECT_FLOAT_EQ (f.floatValue ("decay"), 2.0f) << c.what;
        EXPECT_FLOAT_EQ (f.floatValue ("lowFreqDecay"), c.lowFreqDecayAtDefault ? f.defaultOf ("lowFreqDecay") : 2.0f) << c.what;
        EXPECT_FLOAT_EQ (f.floatValue ("lowFreqDecayCrossoverFreq"), c.lowFreqDecayAtDefault ? f.defaultOf ("lowFreqDecayCrossoverFreq") : 200.0f) << c.what;
        EXPECT_EQ (f.analyzerMode(), c.analyzerModeAtDefault ? 0 : 2) << c.what;
        EXPECT_FLOAT_EQ (f.floatValue ("wetLevel"), c.wetLevelAtDefault ? f.defaultOf ("wetLevel") : -6.0f) << c.what;

        // An ASSERT, because the block below reads the first entry.
        ASSERT_EQ (shown.size(), c.messageShown ? 1u : 0u) << c.what;

        if (c.messageShown)
        {
            EXPECT_EQ (shown[0].message.title, "Loading Plugin State");
            EXPECT_TRUE (shown[0].message.text.contains ("resave")) << shown[0].message.text;
        }
    }
}

TEST (ProcessorState, MigrationsWriteTheDefinitionsDefaultsAndTheVersion)
{
    TzSurroundReverbAudioProcessor processor;
    MessageRecorder messages (processor);

    auto root = juce::parseXML (stateElementWithout ({ "lowFreqDecay", "lowFreqDecayCrossoverFreq", "analyzerMode", "wetLevel" }));
    // Has to come before setFromXml, which refuses any root but PluginStateXml. This step puts the
    // bare STATE inside a document; migrateState then works on the accepted document and adds the
    // missing values.
    TzSurroundReverbAudioProcessor::migrateRootElement (root);
    PluginState state;
    // The tree moves into the document, so root is empty from here on.
    ASSERT_EQ (state.setFromXml (std::move (root)), 4);
    processor.migrateState (state);

    const auto* parameters = state.getParameterState();
    ASSERT_NE (parameters, nullptr);
    // The text is compared, not the number: the three float values are written with a decimal
    // place, the choice as a plain index.
    EXPECT_EQ (parameters->getChildByName ("param_lowFreqDecay")->getStringAttribute ("val"), "1.0");
    EXPECT_EQ (parameters->getChildByName ("param_lowFreqDecayCrossoverFreq")->getStringAttribute ("val"), "100.0");
    EXPECT_EQ (parameters->getChildByName ("param_analyzerMode")->getStringAttribute ("val"), "0");
    EXPECT_EQ (parameters->getChildByName ("param_wetLevel")->getStringAttribute ("val"), "0.0");
    // Added at the end, in the order of the migrations.
    const auto last = parameters->getNumChildElements() - 1;
    // Leaving out four of the 26 values keeps 22, and the migrations append the four again. The
    // last index is therefore 25, with wetLevel there and analyzerMode at 24.
    EXPECT_EQ (parameters->getChildElement (last)->getTagName(), "param_wetLevel");
    EXPECT_EQ (parameters->getChildElement (last - 1)->getTagName(), "param_analyzerMode");
    EXPECT_EQ (state.getRoot().getChildByName ("persistent")->getChildByName ("version")->getStringAttribute ("value"), "4");

    // A "DEFAULT_PRESET" stays as it is; the version is noted all the same.
    auto defaults = juce::parseXML ("<DEFAULT_PRESET/>");
    TzSurroundReverbAudioProcessor::migrateRootElement (defaults);
    PluginState defaultState;
    ASSERT_EQ (defaultState.setFromXml (std::move (defaults)), 4);
    processor.migrateState (defaultState);
    // The element gains no children: it already stands for the defaults, so there is nothing to
    // fill in.
    EXPECT_EQ (defaultState.getRoot().toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<PluginStateXml verMaj=\"1\" verMin=\"0\"><parameters><DEFAULT_PRESET/></parameters>"
               "<persistent><version value=\"4\"/></persistent></PluginStateXml>");
}

TEST (ProcessorState, DefaultPresetResetsLockedParametersOnlyOnAHostRestore)
{
    const auto chunk = chunkOf ("<DEFAULT_PRESET/>");

    for (const bool hostRestore : { true, false })
    {
        Fixture f;
        // Both are moved away from their defaults first, as otherwise a reset and an untouched
        // value would look the same.
        hostParameter (f.processor, ParameterIDs::mix)->setValueNotifyingHost (0.25f);
        hostParameter (f.processor, ParameterIDs::bypass)->setValueNotifyingHost (1.0f);

        if (hostRestore)
            f.restore (chunk);
        else
            f.processor.setPresetState (chunk.getData(), (int) chunk.getSize());

        // Decay and wetLevel are not locked, so they return to their defaults on either path.
        EXPECT_FLOAT_EQ (f.floatValue ("decay"), f.defaultOf ("decay")) << hostRestore;
        EXPECT_FLOAT_EQ (f.floatValue ("wetLevel"), f.defaultOf ("wetLevel")) << hostRestore;
        // Mix, bypass and analyzerMode are the locked ones here. A host restore resets them to
        // 1.0, off and index 0; loading the same chunk as a preset leaves them at 0.25, on and
        // index 1.
        EXPECT_FLOAT_EQ (f.floatValue ("mix"), hostRestore ? 1.0f : 0.25f);
        EXPECT_EQ (f.processor.bundle.getParameterAs<ppf::ParameterBool> (ParameterIDs::bypass)->getValue(), ! hostRestore);
        EXPECT_EQ (f.analyzerMode(), hostRestore ? 0 : 1);
        // Only the host's path arms the guard. A preset load must not, or the next program change
        // could be dropped.
        EXPECT_EQ (f.processor.getStateRestoreGuard().isHolding(), hostRestore);
        EXPECT_TRUE (f.messages.take().empty());
    }
}

TEST (ProcessorState, BadChunksChangeNothing)
{
    Fixture f;
    f.processor.setCurrentProgram (8);
    pumpPendingMessages();
    // Taken after the pump, with the preset loaded and unmodified. The malformed case below
    // searches for lastPresetChanged with value 0, so an edit before this line would leave its
    // text unchanged.
    const auto good = stateOf (f.processor);
    const auto values = parameterValues (f.processor.bundle);
    const auto preset = f.processor.presetBackend.getCurrentPreset();

    // Checks the live values and preset as well as a fresh save. The save also covers the guard's
    // program index, which the other comparisons do not look at.
    const auto expectUnchanged = [&] (const juce::String& what) {
        pumpPendingMessages();
        EXPECT_EQ (parameterValues (f.processor.bundle), values) << what;
        const auto now = f.processor.presetBackend.getCurrentPreset();
        EXPECT_EQ (now.name, preset.name) << what;
        EXPECT_EQ (now.index, preset.index) << what;
        EXPECT_EQ (now.modified, preset.modified) << what;
        EXPECT_EQ (stateOf (f.processor), good) << what;
    };

    // A chunk of these bytes as its text.
    const auto withMagic = [] (juce::uint32 magic, const std::string& text) {
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        // The length counts the text alone and not the zero written after it.
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
        bool unknownFormatShown;
        bool accepted; // the good state itself
    };

    // Written on a single line so that the replacements below find neighbouring tags without line
    // breaks between them.
    const auto goodText = xmlOf (good)->toString (juce::XmlElement::TextFormat().singleLine());
    const auto goodBytes = goodText.toStdString();
    const auto replaced = [&] (const std::string& from, const std::string& to) {
        auto bytes = goodBytes;
        // The searched text has to occur in the good chunk: a failed find would make replace
        // throw.
        bytes.replace (bytes.find (from), from.size(), to);
        return bytes;
    };
    // The length sits in bytes 4 to 7, lowest first, so 0x7f in byte 6 claims at least 127 x 65536
    // = 8323072 bytes, far beyond the chunk. Dropping just the last zero leaves the text whole,
    // and that is the one case accepted. The empty chunk is ignored without a message.
    const Case cases[] = {
        { "empty", {}, false, false },
        { "wrong magic", withMagic (0x21324357, goodBytes), true, false },
        { "not XML", withMagic (0x21324356, "this is no XML at all"), true, false },
        { "length past the end", [&] { auto c = good; c[6] = (char) 0x7f; return c; }(), true, false },
        { "no terminating zero", juce::MemoryBlock (good.getData(), good.getSize() - 1), false, true },
        { "invalid UTF-8", withMagic (0x21324356, replaced ("param_bellDamp", "param_bellDa\xed")), true, false },
        { "a UTF-8 lead byte last", withMagic (0x21324356, goodBytes + "\xf4"), true, false },
        { "other root", chunkOf ("<SomethingElse verMaj=\"1\" verMin=\"0\"/>"), true, false },
        { "verMaj 2", chunkOf (goodText.replace ("verMaj=\"1\"", "verMaj=\"2\"")), true, false },
        { "no verMin", chunkOf (goodText.replace ("verMin=\"0\"", "")), true, false },
        { "tag in both sections", chunkOf (goodText.replace ("</PluginStateXml>", "<persistent><lastPresetName value=\"x\"/></persistent></PluginStateXml>")), true, false },
        { "malformed value element", chunkOf (goodText.replace ("<lastPresetChanged value=\"0\"/>", "<lastPresetChanged value=\"0\" x=\"1\"/>")), true, false },
    };

    for (const auto& c : cases)
    {
        // Releases the guard before each restore. If it then holds, this very chunk armed it and
        // not an earlier one.
        f.processor.getStateRestoreGuard().setProcessBlockCalled();
        f.restore (c.chunk);
        const auto shown = f.messages.take();
        // Looks at the first message only, because a chunk that parses but has a wrong version is
        // followed by a second one.
        EXPECT_EQ (! shown.empty() && shown[0].message.text == unknownFormat, c.unknownFormatShown) << c.what;
        EXPECT_EQ (f.processor.getStateRestoreGuard().isHolding(), c.accepted) << c.what;
        // Fits the accepted case too: that chunk is the good state itself, so restoring it changes
        // nothing.
        expectUnchanged (c.what);
    }

    // Every truncation of a good chunk: refused, though the parser would make a document of
    // most of them.
    for (size_t length = 1; length < good.getSize(); ++length)
    {
        const juce::MemoryBlock truncated (good.getData(), length);
        f.processor.getStateRestoreGuard().setProcessBlockCalled();
        f.restore (truncated);
        const auto shown = f.messages.take();
        // True when only the closing zero is cut off: of a chunk of 100 bytes, length 99 still
        // holds the full text and is accepted, while 98 is refused.
        const bool wholeText = length + 1 == good.getSize();
        ASSERT_EQ (shown.size(), wholeText ? 0u : 1u) << length;
        // The left side guards the index, since an accepted restore shows no message and the list
        // is then empty.
        EXPECT_TRUE (wholeText || shown[0].message.text == unknownFormat) << length;
        EXPECT_EQ (f.processor.getStateRestoreGuard().isHolding(), wholeText) << length;
        expectUnchanged ("truncated to " + juce::String ((int) length));
    }
}

TEST (ProcessorState, RejectedDocumentsAreReportedAndNothingElse)
{
    // Not JUCE's binary XML: one warning box, nothing else.
    Fixture f;
    const char junk[] = "garbage that is long enough";
    f.processor.setStateInformation (junk, (int) sizeof (junk));
    auto shown = f.messages.take();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].message.title, "Loading Plugin State");
    EXPECT_EQ (shown[0].message.text, unknownFormat);
    // The icon is part of what the user sees, so it is checked along with title and text.
    EXPECT_EQ (shown[0].message.icon, juce::MessageBoxIconType::WarningIcon);

    // A parsed document of an unknown version: the same box, then the bundle's report.
    f.restore (chunkOf ("<PluginStateXml verMaj=\"2\" verMin=\"0\"/>"));
    shown = f.messages.take();
    // Two messages in a fixed order: the document check speaks first, the parameter bundle second.
    // The junk above never became a document and so gave one.
    ASSERT_EQ (shown.size(), 2u);
    EXPECT_EQ (shown[0].message.text, unknownFormat);
    EXPECT_EQ (shown[1].message.title, "Loading Plugin State");
    EXPECT_TRUE (shown[1].message.text.startsWith ("The following message(s) popped up while loading:\r\n")) << shown[1].message.text;
    EXPECT_TRUE (shown[1].message.text.contains ("Data has an incompatible format.")) << shown[1].message.text;
}

TEST (ProcessorState, MessagesArePostedAndNeverWaitedFor)
{
    // Held by pointer so that the test can destroy it while one of its messages is still waiting.
    auto processor = std::make_unique<TzSurroundReverbAudioProcessor>();
    MessageRecorder messages (*processor);
    const char junk[] = "garbage that is long enough";

    // A host thread restores while this (the message) thread does not run its loop: the restore
    // must finish all the same.
    auto finished = std::async (std::launch::async, [&] {
        processor->setStateInformation (junk, (int) sizeof (junk));
        processor->setStateInformation (junk, (int) sizeof (junk));
    });
    // The async policy above forces a second thread, so "ready" means that both restores returned
    // while this thread was blocked here. A restore that waited for its message box would run into
    // the 20 seconds.
    ASSERT_EQ (finished.wait_for (std::chrono::seconds (20)), std::future_status::ready);
    // Reads the list directly, because take would run the message loop and deliver what must still
    // be pending.
    EXPECT_TRUE (messages.shown->empty());
    // Two restores give two messages; equal texts are not merged.
    EXPECT_EQ (messages.take().size(), 2u);

    // On the message thread too it is shown later, with the editor as its component.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    processor->setStateInformation (junk, (int) sizeof (junk));
    // A restore on the message thread itself does not show the box inside the call either, so the
    // host gets control back first.
    EXPECT_TRUE (messages.shown->empty());
    auto shown = messages.take();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].associatedComponent, editor.get());
    // The editor has to go before its processor, which is destroyed a few lines on.
    editor.reset();

    // A message that arrives after its processor is gone is shown without a component.
    processor->setStateInformation (junk, (int) sizeof (junk));
    // The message is still queued at this point. Showing it must not reach back into the destroyed
    // processor, hence the empty component below.
    processor.reset();
    shown = messages.take();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].associatedComponent, nullptr);
}

TEST (ProcessorState, ZeroBytesDoNothing)
{
    Fixture f;
    const auto before = stateOf (f.processor);
    f.processor.setStateInformation (nullptr, 0);
    // The size alone decides: a valid pointer with zero bytes is ignored just like a null one.
    f.processor.setStateInformation ("x", 0);
    EXPECT_TRUE (f.messages.take().empty());
    // An ignored call must not arm the guard, or the host's next program change could be dropped
    // without any state having been restored.
    EXPECT_FALSE (f.processor.getStateRestoreGuard().isHolding());
    EXPECT_EQ (stateOf (f.processor), before);
}
