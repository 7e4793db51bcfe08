/*
 * Connects the host to the reverb engine, the parameters and the presets. Preparing stores the
 * rate and block size, then builds the bridge, the channel mapping and the engine from them; the
 * audio callback cuts the host's buffer into pieces the engine can take and works on them in
 * place. Saving packs the parameters and the preset details into a PluginState document; restoring
 * parses, migrates and unpacks one. Preset numbers start at 1 and host programs at 0, so calls
 * between the two shift by one. User messages are posted to the message thread.
 */
#include "processor/PluginProcessor.h"

#include "foundation/ChannelLayouts.h"
#include "foundation/Constants.h"
#include "foundation/NumberText.h"
#include "foundation/TextFiles.h"
#include "foundation/ppf/FrameworkMessages.h"
#include "foundation/ppf/WarningsAndErrors.h"
#include "foundation/ParameterDefinitions.h"
#include "processor/ScopedFlushToZero.h"

#include <cmath>

namespace
{
// Separates the intro of a report from the entries below it.
const char* const crlf = "\r\n";

// The default presenter, also used in place of an empty one passed to setStateMessagePresenter.
void showInAlertWindow (const PluginStateMessage& message, juce::Component* associatedComponent)
{
    ppf::showMessageBoxIfPossible (message.icon, message.title, message.text, associatedComponent);
}
} // namespace

//==============================================================================
TzSurroundReverbAudioProcessor::TzSurroundReverbAudioProcessor()
    : juce::AudioProcessor (createBusesProperties()),
      bundle (*this, createParameterDefinitions (false)),
      globalDspResources (DspConfig::GlobalDspResources::getSharedInstance (DspConfig::GlobalDspResources::getDefaultUserPresetFolder())),
      presetBackend (globalDspResources->factoryPresets, globalDspResources->userPresets, *this, *this),
      reverb (bundle),
      messageTarget (std::make_shared<std::atomic<TzSurroundReverbAudioProcessor*>> (this)),
      stateMessagePresenter (showInAlertWindow)
{
    // Looked up once and kept, because processBlock and getTailLengthSeconds dereference these
    // pointers without a null check.
    bypassParameter = bundle.getParameterAs<ppf::ParameterBool> (ParameterIDs::bypass);
    decayParameter = bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::decay);
    jassert (bypassParameter != nullptr && decayParameter != nullptr);

    // Both listeners are registered before the first preset is loaded, so a notification sent
    // during that load reaches this object.
    presetBackend.addListener (this);
    bundle.addChangeListener (this);

    // Preset 1 is the host's program 0.
    presetBackend.loadPreset (1);

    // A host that processes before it prepares gets an engine for the default rate and size.
    prepareEngine();
}

TzSurroundReverbAudioProcessor::~TzSurroundReverbAudioProcessor()
{
    // Done first: a posted message that runs after this store finds null and shows without an
    // editor, instead of asking a processor that is being torn down for one.
    messageTarget->store (nullptr);

    // The bundle and the backend hold this object as a listener, so it is taken out while the
    // members its callbacks use still exist.
    bundle.removeChangeListener (this);
    presetBackend.removeListener (this);
    restoreGuard.stopTimer();
    channelMapping.engineLayout = juce::AudioChannelSet();
}

// Stereo in and out, both enabled, is only the starting layout; isBusesLayoutSupported decides
// what a host may change it to.
juce::AudioProcessor::BusesProperties TzSurroundReverbAudioProcessor::createBusesProperties()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

//==============================================================================
const juce::String TzSurroundReverbAudioProcessor::getName() const { return productName; }

// Lets a host with little room on its display pick the shorter name.
juce::StringArray TzSurroundReverbAudioProcessor::getAlternateDisplayNames() const
{
    return { productName, productShortName };
}

void TzSurroundReverbAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // JUCE's critical section is re-entrant, so prepareEngine can take the same lock again below.
    // Holding it here keeps the new rate and size from being seen before the engine matches them.
    const juce::ScopedLock lock (getCallbackLock());

    // A host that reports no usable rate or size still gets an engine sized for something.
    preparedSampleRate = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : 44100.0;
    // Twice the host's block, and prepareEngine doubles it again: 512 samples give 1024 here and
    // an engine maximum of 2048. A size of zero or less counts as 1. The upper limit of 2^20 ends
    // as 2^22 after both doublings, so the int cannot overflow.
    preparedBlockSize = 2 * juce::jlimit (1, 1 << 20, samplesPerBlock);

    prepareEngine();
}

// Releases nothing, so the engine stays prepared for a host that processes again without a new
// prepareToPlay.
void TzSurroundReverbAudioProcessor::releaseResources() {}

// Reuses the rate and block size of the last prepareToPlay, or the defaults of the members before
// the first one.
void TzSurroundReverbAudioProcessor::processorLayoutsChanged()
{
    // Hosts change the layout with processing stopped, and not every one prepares afterwards.
    prepareEngine();
}

//==============================================================================
void TzSurroundReverbAudioProcessor::prepareAudioBridge()
{
    // Only the first bus of each direction is described. A missing bus counts as zero channels
    // with an empty layout, so the loops below skip it.
    const auto* inputBus = getBus (true, 0);
    const auto* outputBus = getBus (false, 0);
    const auto inputs = inputBus != nullptr ? inputBus->getCurrentLayout() : juce::AudioChannelSet();
    const auto outputs = outputBus != nullptr ? outputBus->getCurrentLayout() : juce::AudioChannelSet();
    const auto numIns = inputBus != nullptr ? inputBus->getNumberOfChannels() : 0;
    const auto numOuts = outputBus != nullptr ? outputBus->getNumberOfChannels() : 0;

    std::vector<AudioBridgeChannelInfo> channels;
    channels.reserve ((size_t) (numIns + numOuts));

    // Inputs come first and outputs follow: stereo in and out gives four entries, L and R as
    // inputs, then L and R as outputs. The list length has to match the channel count passed to
    // prepare.
    for (int i = 0; i < numIns; ++i)
        channels.push_back ({ juce::AudioChannelSet::getAbbreviatedChannelTypeName (inputs.getTypeOfChannel (i)), AudioBridgeChannelInfo::input });

    for (int i = 0; i < numOuts; ++i)
        channels.push_back ({ juce::AudioChannelSet::getAbbreviatedChannelTypeName (outputs.getTypeOfChannel (i)), AudioBridgeChannelInfo::output });

    audioBridge.prepare (preparedSampleRate, numIns + numOuts, std::move (channels));
}

// Used by the constructor, by prepareToPlay and on a layout change. It reads the stored rate and
// block size, so those have to be set before the call.
void TzSurroundReverbAudioProcessor::prepareEngine()
{
    // Hosts prepare and change layouts with processing stopped; one that does not waits here
    // instead of meeting a half-prepared engine.
    const juce::ScopedLock lock (getCallbackLock());

    prepareAudioBridge();

    // Has to come before the spec is built, which takes its channel count from the engine layout
    // this produces.
    channelMapping.rebuild (getChannelLayoutOfBus (false, 0));

    // Four times the host's largest block.
    engineMaximumBlockSize = 2 * preparedBlockSize;

    // The channel count is that of the engine's layout, not of the host's output bus, since the
    // engine is given the block made by the channel mapping.
    const juce::dsp::ProcessSpec spec { preparedSampleRate, (juce::uint32) engineMaximumBlockSize,
                                        (juce::uint32) channelMapping.engineLayout.size() };
    reverb.prepare (spec, channelMapping.engineLayout);
}

// Works in place: the buffer holds the input on entry and the output on return. It allocates
// nothing itself and leaves the heavy work to prepareEngine.
void TzSurroundReverbAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto totalIns = getTotalNumInputChannels();
    const auto totalOuts = getTotalNumOutputChannels();
    // Told before the early return below, so an empty block counts as a process call too.
    restoreGuard.setProcessBlockCalled();

    const auto numSamples = buffer.getNumSamples();

    if (numSamples <= 0 || buffer.getNumChannels() <= 0)
        return;

    // The buffer may carry fewer channels than the bus declares; the smaller count keeps the
    // bridge from reading past its end.
    const auto numIns = juce::jmin (getMainBusNumInputChannels(), buffer.getNumChannels());
    // Read once per callback, so the pieces of one buffer are either all bypassed or all
    // processed.
    const bool bypassed = bypassParameter->getValue();

    // Refers to the buffer's own memory without copying, so whatever the pieces write lands in the
    // host's buffer.
    const juce::dsp::AudioBlock<float> whole (buffer);

    // Blocks longer than the engine was prepared for go through in prepared-size pieces.
    for (int start = 0; start < numSamples; start += engineMaximumBlockSize)
    {
        // The last piece takes what is left: with an engine maximum of 2048, a block of 5000
        // samples runs as 2048, 2048 and 904.
        const auto length = juce::jmin (engineMaximumBlockSize, numSamples - start);
        processPiece (whole.getSubBlock ((size_t) start, (size_t) length), numIns, totalIns, totalOuts, bypassed);
    }
}

// Handles at most engineMaximumBlockSize samples. The bridge gets the input first, then the audio
// is processed or bypassed in place, then the bridge gets the result.
void TzSurroundReverbAudioProcessor::processPiece (const juce::dsp::AudioBlock<float>& full, int numIns, int totalIns,
                                                   int totalOuts, bool bypassed)
{
    const auto numChannels = (int) full.getNumChannels();

    // Has to happen before the engine runs, which overwrites the input in the same memory.
    if (numIns > 0 && audioBridge.isActive())
        audioBridge.pushInput (full.getSubsetChannelBlock (0, (size_t) numIns));

    // Output channels without an input hold whatever the wrapper left there (JUCE's VST3 wrapper
    // hands over scratch memory it does not clear), so they are cleared when bypassed as well.
    if (bypassed)
    {
        // Channels below totalIns keep their input, which is the bypassed signal. With stereo into
        // 5.1, channels 2 to 5 are cleared and 0 and 1 pass through.
        for (int channel = totalIns; channel < juce::jmin (totalOuts, numChannels); ++channel)
            full.getSingleChannelBlock ((size_t) channel).clear();
    }
    else
    {
        // A decaying reverb tail runs into denormal numbers, which can slow the processor badly;
        // they are flushed to zero until the end of this branch.
        const ScopedFlushToZero flushToZero;

        // Cleared before the engine sees the block, so it reads silence on these channels instead
        // of leftovers.
        for (int channel = totalIns; channel < juce::jmin (totalOuts, numChannels); ++channel)
            full.getSingleChannelBlock ((size_t) channel).clear();

        const auto engineBlock = channelMapping.createEngineBlock (full);

        // A mapping that yields no engine channels leaves the audio as it is.
        if (engineBlock.getNumChannels() > 0)
            reverb.process (engineBlock);
    }

    // Pushed after the branch above, so the bridge sees what the host will receive: the engine's
    // output, or the unprocessed signal when bypassed.
    if (audioBridge.isActive())
        audioBridge.pushOutput (full, numIns);
}

// Bypass depends on the parameter that processBlock reads, so both entry points share one path,
// including the bridge and the clearing of spare outputs.
void TzSurroundReverbAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processBlock (buffer, midi);
}

//==============================================================================
double TzSurroundReverbAudioProcessor::getTailLengthSeconds() const
{
    // Short decays would otherwise let a host cut off the early reflections.
    return juce::jmax (2.0 * (double) decayParameter->getValue(), SurroundReverb<float>::earlyReflectionsTailSeconds);
}

bool TzSurroundReverbAudioProcessor::acceptsMidi() const { return false; }
bool TzSurroundReverbAudioProcessor::producesMidi() const { return false; }
bool TzSurroundReverbAudioProcessor::isMidiEffect() const { return false; }

// Searches the parameters registered with the host by their ID, and returns null if none of them
// carries the bypass ID.
juce::AudioProcessorParameter* TzSurroundReverbAudioProcessor::getBypassParameter() const
{
    for (auto* parameter : getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (withID->getParameterID() == ParameterIDs::bypass)
                return parameter;

    return nullptr;
}

bool TzSurroundReverbAudioProcessor::hasEditor() const { return true; }

//==============================================================================
int TzSurroundReverbAudioProcessor::getNumPrograms()
{
    int count = 0;

    // User presets are left out, since only factory presets are offered as host programs.
    for (int number = 1; number <= presetBackend.getNumPresets(); ++number)
        if (! presetBackend.isUserPreset (number))
            ++count;

    // Some hosts cope badly with a plug-in that reports no programs, so an empty factory bank
    // still counts as one.
    return juce::jmax (1, count);
}

int TzSurroundReverbAudioProcessor::getCurrentProgram()
{
    return presetBackend.currentPresetIndex.get() - 1;
}

void TzSurroundReverbAudioProcessor::setCurrentProgram (int index)
{
    // A host may select a program around the time it restores a state, and loading that preset
    // would overwrite the restored parameters. The guard, armed by restoreState, decides which of
    // these requests to drop.
    if (restoreGuard.shouldIgnoreProgramChange (index))
        return;

    presetBackend.loadPreset (index + 1);
}

const juce::String TzSurroundReverbAudioProcessor::getProgramName (int index)
{
    // Hosts show a flat list, so only the leaf is returned: "Category\Sub\Leaf" becomes "Leaf". A
    // name without a separator comes back whole.
    return presetBackend.getPresetName (index + 1).fromLastOccurrenceOf (presetCategorySeparator, false, false);
}

void TzSurroundReverbAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    // A rename of a factory preset, or one while the backend cannot be modified, is dropped
    // without a message.
    if (presetBackend.canModify() && presetBackend.isUserPreset (index + 1))
        presetBackend.renamePreset (index + 1, newName);
}

//==============================================================================
void TzSurroundReverbAudioProcessor::presetListChanged (PresetBackend&) {}

void TzSurroundReverbAudioProcessor::currentPresetChanged (PresetBackend& backend, const juce::String&, int index, bool)
{
    // The value writeState saves for the guard: factory preset 3 is stored as program 2, a user
    // preset as -1.
    restoreGuard.setSavedProgramIdx (backend.isUserPreset (index) ? -1 : index - 1);

    if (index == lastReportedProgram)
        return;

    // Remembered for user presets too, though the host is not told of them. Going from factory
    // preset 3 to a user preset and back therefore reports 3 again, while a repeated notification
    // for the same preset stops at the check above.
    lastReportedProgram = index;

    // Only a factory preset is a host program; "no current preset" is none.
    if (index >= 1 && ! presetBackend.isUserPreset (index))
        updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
}

void TzSurroundReverbAudioProcessor::bundleChanged (bool fromRestoreOrPresetLoad)
{
    // Restores and preset loads set the modified flag themselves. Of the edits that follow, only
    // the first goes on, so turning a knob does not notify the listeners at every step.
    if (fromRestoreOrPresetLoad || presetBackend.currentPresetModified.get())
        return;

    // Set before the notification, so listeners that read the flag see the new value.
    presetBackend.currentPresetModified = true;
    presetBackend.notifyCurrentPresetChanged();
}

//==============================================================================
void TzSurroundReverbAudioProcessor::setStateMessagePresenter (StateMessagePresenter presenter)
{
    // Calling an empty std::function throws, so null selects the default and the member can be
    // called without a check.
    stateMessagePresenter = presenter != nullptr ? std::move (presenter) : StateMessagePresenter (showInAlertWindow);
}

// The closure holds its own copies of the presenter and the shared target, so it can run after the
// processor is gone. A presenter replaced later does not affect messages already posted.
void TzSurroundReverbAudioProcessor::postStateMessage (PluginStateMessage message)
{
    // Posted, never run in place: the host's thread may hold locks the message thread waits for,
    // and a thread without a running message loop must not wait for one.
    juce::MessageManager::callAsync ([target = messageTarget, presenter = stateMessagePresenter, message = std::move (message)] {
        juce::Component* editor = nullptr;

        // Null once the destructor has cleared the target; the message is then shown with no
        // component to attach to.
        if (auto* processor = target->load())
            editor = processor->getActiveEditor();

        presenter (message, editor);
    });
}

void TzSurroundReverbAudioProcessor::postReport (const ppf::WarningsAndErrors& report, const juce::String& title, const juce::String& intro)
{
    const auto text = report.getReportText (juce::translate (intro) + crlf);

    // An empty text means there is nothing to tell, so restoreState can call this without checking
    // the report first.
    if (text.isNotEmpty())
        postStateMessage ({ juce::translate (title), text, report.getReportIconType() });
}

void TzSurroundReverbAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeState (destData, true);
}

void TzSurroundReverbAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // An empty chunk is ignored silently here; passed on, it would be reported as an unknown
    // format.
    if (sizeInBytes > 0)
        restoreState (data, sizeInBytes, RestoreKind::hostState);
}

// Leaves out the preset name, the modified flag and the guard's program, which describe the
// session and not the sound. If the bundle reports errors, the returned block is empty.
juce::MemoryBlock TzSurroundReverbAudioProcessor::getPresetState()
{
    juce::MemoryBlock block;
    writeState (block, false);
    return block;
}

void TzSurroundReverbAudioProcessor::setPresetState (const void* data, int size)
{
    restoreState (data, size, RestoreKind::preset);
}

// Problems met while collecting the parameters gather in the report. Warnings are shown and the
// state is still written; errors are shown and nothing is written.
void TzSurroundReverbAudioProcessor::writeState (juce::MemoryBlock& dest, bool includePresetInfo)
{
    PluginState state;
    ppf::WarningsAndErrors report;

    state.setParameterState (bundle.getState (report));

    if (includePresetInfo)
    {
        state.setLastPresetName (presetBackend.currentPresetName.get());
        state.setLastPresetChanged (presetBackend.currentPresetModified.get());
        // Goes to the discardable section, next to the preset name and the modified flag.
        state.setIntValue (PluginState::restoreGuardLastProgramIdxTag, restoreGuard.getSavedProgramIdx(), PluginState::discardable);
    }

    if (report.hasEntries())
        postReport (report, ppf::FrameworkMessages::savingPluginStateTitle, ppf::FrameworkMessages::savingPluginStateIntro);

    // On errors dest keeps what it held before the call, so no incomplete state is handed out.
    if (! report.hasErrors())
        copyXmlToBinary (*state.createXmlCopy(), dest);
}

// Order matters: the root is wrapped before PluginState checks it, migration runs before the
// parameters are read, and the preset details are set before the parameters.
void TzSurroundReverbAudioProcessor::restoreState (const void* data, int size, RestoreKind kind)
{
    const auto fromHost = kind == RestoreKind::hostState;

    const auto postUnknownFormat = [this] {
        postStateMessage ({ juce::translate (ppf::FrameworkMessages::loadingPluginStateTitle),
                            juce::translate (ppf::FrameworkMessages::unknownPluginStateFormat),
                            juce::MessageBoxIconType::WarningIcon });
    };

    // A negative size is treated as zero, as the cast would turn it into a huge length.
    auto xml = parseXmlChunk (data, size > 0 ? (size_t) size : 0);

    if (xml == nullptr)
    {
        postUnknownFormat();
        return;
    }

    // setFromXml accepts nothing but the current root element, so older bare documents have to be
    // wrapped first.
    migrateRootElement (xml);

    PluginState state;
    const bool accepted = state.setFromXml (std::move (xml)) == PluginState::accepted;

    // The function carries on with the blank document that state still holds: the name below is
    // empty, so the current preset is left alone.
    if (! accepted)
        postUnknownFormat();

    migrateState (state);

    const auto name = state.getLastPresetName();
    const auto changed = state.getLastPresetChanged();

    if (name.isNotEmpty())
    {
        presetBackend.currentPresetModified = changed;

        // Zero stands for a name that matches no preset; the name itself is kept for display even
        // then.
        int index = 0;

        // The state holds the preset's name and not its number, so the number is looked up. The
        // first match wins if two presets share a name.
        for (int number = 1; number <= presetBackend.getNumPresets(); ++number)
        {
            if (presetBackend.getPresetName (number) == name)
            {
                index = number;
                break;
            }
        }

        // Name and number are both in place before the listeners are told, so they do not see the
        // new one paired with the old.
        presetBackend.currentPresetName = name;
        presetBackend.currentPresetIndex = index;
        presetBackend.notifyCurrentPresetChanged();
    }

    // A document that was refused restores nothing, so there is nothing for the guard to keep.
    if (fromHost && accepted)
        restoreGuard.arm (state.getIntValue (PluginState::restoreGuardLastProgramIdxTag));

    const auto report = bundle.setState (state.getParameterState(), fromHost ? ppf::restoreLockedToo : ppf::keepLockedValues);
    postReport (report, ppf::FrameworkMessages::loadingPluginStateTitle, ppf::FrameworkMessages::loadingPluginStateIntro);

    // Setting the parameters may have reset the flag, and a state without a preset name has not
    // set it at all. Either way a state saved as modified ends up marked as modified.
    if (changed && ! presetBackend.currentPresetModified.get())
    {
        presetBackend.currentPresetModified = true;
        presetBackend.notifyCurrentPresetChanged();
    }
}

//==============================================================================
void TzSurroundReverbAudioProcessor::migrateRootElement (std::unique_ptr<juce::XmlElement>& root)
{
    if (root == nullptr || ! (root->hasTagName ("DEFAULT_PRESET") || root->hasTagName ("STATE")))
        return;

    // The attributes are the version setFromXml insists on. The old root becomes the single child
    // of the parameters section, where getParameterState looks for it; release hands its ownership
    // to the new tree.
    auto wrapped = std::make_unique<juce::XmlElement> (PluginState::rootTag);
    wrapped->setAttribute ("verMaj", 1);
    wrapped->setAttribute ("verMin", 0);
    wrapped->createNewChildElement (PluginState::parametersTag)->addChildElement (root.release());
    root = std::move (wrapped);
}

// The steps have to run in ascending order. Each one marks the document with its own version and
// skips a document at or above it, so running step 4 first would make steps 2 and 3 do nothing.
void TzSurroundReverbAudioProcessor::migrateState (PluginState& state) const
{
    migrateStateToVersion2 (state);
    migrateStateToVersion3 (state);
    migrateStateToVersion4 (state);
}

void TzSurroundReverbAudioProcessor::migrateStateToVersion2 (PluginState& state) const
{
    migrateStateToVersion (state, 2, { &ParameterIDs::lowFreqDecay, &ParameterIDs::lowFreqDecayCrossoverFreq });
}

void TzSurroundReverbAudioProcessor::migrateStateToVersion3 (PluginState& state) const
{
    migrateStateToVersion (state, 3, { &ParameterIDs::analyzerMode });
}

void TzSurroundReverbAudioProcessor::migrateStateToVersion4 (PluginState& state) const
{
    migrateStateToVersion (state, 4, { &ParameterIDs::wetLevel });
}

// Adds the parameters a version introduced, at their defaults, to an older document. A document at
// version 3 passes steps 2 and 3 untouched and gains only the wet level in step 4.
void TzSurroundReverbAudioProcessor::migrateStateToVersion (PluginState& state, int version,
                                                            std::initializer_list<const juce::String*> parameterIDs) const
{
    // A document without a version element counts as older than any step, and so does one whose
    // version falls back to -1.
    if (const auto* element = state.findValueElement (PluginState::versionTag))
        if (readIntAttribute (*element, "value", -1) >= version)
            return;

    // Written even if there are no parameters to extend, so the later steps see the document as
    // handled.
    state.setIntValue (PluginState::versionTag, version, PluginState::persistent);

    const auto* parameters = state.getParameterState();

    // A "DEFAULT_PRESET" element gets no parameter elements added.
    if (parameters == nullptr || parameters->hasTagName ("DEFAULT_PRESET"))
        return;

    auto copy = std::make_unique<juce::XmlElement> (*parameters);

    for (const auto* id : parameterIDs)
    {
        const auto tag = "param_" + *id;

        // A value already in the document is kept; the default only fills a gap.
        if (copy->getChildByName (tag) != nullptr)
            continue;

        auto* added = copy->createNewChildElement (tag);

        // A float stores its default value, a choice the index of its default entry; a parameter
        // that is neither gets 0.
        if (auto* f = bundle.getParameterAs<ppf::ParameterFloat> (*id))
            added->setAttribute ("val", (double) f->getDefinition().getDefaultValue());
        else if (auto* c = bundle.getParameterAs<ppf::ParameterChoice> (*id))
            added->setAttribute ("val", c->getDefinition().getDefaultIndex());
        else
            added->setAttribute ("val", 0);
    }

    // This deletes the element that parameters points to, so that pointer must not be used
    // afterwards.
    state.setParameterState (std::move (copy));
}

//==============================================================================
bool TzSurroundReverbAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    if (in.isDisabled() || out.isDisabled())
        return false;

    // The one case where input and output may differ: stereo feeding a larger layout that has its
    // own left and right, such as 5.1.
    const bool stereoIntoLarger = in == juce::AudioChannelSet::stereo()
                                  && out.size() >= 3
                                  && out.getChannelIndexForType (juce::AudioChannelSet::left) >= 0
                                  && out.getChannelIndexForType (juce::AudioChannelSet::right) >= 0;
    if (in != out && ! stereoIntoLarger)
        return false;

    int lfeCount = 0;
    if (out.getChannelIndexForType (juce::AudioChannelSet::LFE) >= 0)
        ++lfeCount;
    if (out.getChannelIndexForType (juce::AudioChannelSet::LFE2) >= 0)
        ++lfeCount;
    // At most 11 channels besides the LFEs: 7.1.4 has 12 with one LFE and passes this test, 9.1.6
    // has 16 and fails it.
    if (out.size() > 11 + lfeCount)
        return false;

    return isSupportedChannelLayout (in) && isSupportedChannelLayout (out);
}

//==============================================================================
juce::File getTranslationFile()
{
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
        .getChildFile ("Halvenmark")
        .getChildFile ("QuentaLang.data");
}

bool installTranslationFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    // JUCE takes ownership of the new object and deletes the mappings it replaces. The second
    // argument makes the lookup ignore the case of the keys.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (file, true));
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // First: the parameter names and texts are translated while the definitions are built.
    installTranslationFile (getTranslationFile());
    return new TzSurroundReverbAudioProcessor();
}
