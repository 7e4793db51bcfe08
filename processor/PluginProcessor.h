#pragma once

#include "dsp/AudioBridge.h"
#include "dsp/SurroundReverb.h"
#include "foundation/ppf/Bundle.h"
#include "presets/FactoryPresetBackend.h"
#include "presets/GlobalDspResources.h"
#include "processor/PluginState.h"
#include "processor/ProcessorChannelMapping.h"
#include "processor/StateRestoreGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

// A message of a state save or restore, shown to the user on the message thread.
struct PluginStateMessage
{
    juce::String title;
    juce::String text;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::WarningIcon;
};

// The plug-in instance: owns the parameters, the preset backend, the audio bridge and the reverb
// engine; runs the audio callback, saves and restores the plug-in state, and maps the host's
// programs onto the factory presets.
class TzSurroundReverbAudioProcessor : public juce::AudioProcessor,
                                       public PresetBackend::PresetTarget,
                                       public PresetBackend::PresetSource,
                                       public PresetBackend::Listener,
                                       public ppf::Bundle::ChangeListener
{
public:
    TzSurroundReverbAudioProcessor();
    ~TzSurroundReverbAudioProcessor() override;

    //==========================================================================
    const juce::String getName() const override;
    juce::StringArray getAlternateDisplayNames() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    // Defined by the top layer (plugin/), which alone sees the editor.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void processorLayoutsChanged() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==========================================================================
    juce::MemoryBlock getPresetState() override;
    void setPresetState (const void* data, int size) override;

    void presetListChanged (PresetBackend& backend) override;
    void currentPresetChanged (PresetBackend& backend, const juce::String& name, int index, bool modified) override;

    void bundleChanged (bool fromRestoreOrPresetLoad) override;

    //==========================================================================
    static BusesProperties createBusesProperties();

    // The state chunk, with or without the current preset and the guard's program.
    void writeState (juce::MemoryBlock& dest, bool includePresetInfo);

    // What a restore does besides setting the parameters: a host's state also sets the locked
    // ones (the bundle's restore mode 1) and arms the state-restore guard; a preset does neither.
    enum class RestoreKind
    {
        preset,
        hostState
    };

    void restoreState (const void* data, int size, RestoreKind kind);

    // A bare "STATE" or "DEFAULT_PRESET" becomes the parameter state of a new document.
    static void migrateRootElement (std::unique_ptr<juce::XmlElement>& root);

    // Brings a document of any older version up to the current one.
    void migrateState (PluginState& state) const;
    void migrateStateToVersion2 (PluginState& state) const;
    void migrateStateToVersion3 (PluginState& state) const;
    void migrateStateToVersion4 (PluginState& state) const;

    // Shows the messages of saves and restores. Always called on the message thread, later than
    // the save or restore that caused the message; associatedComponent is the active editor or
    // null. The default shows an asynchronous alert window.
    using StateMessagePresenter = std::function<void (const PluginStateMessage&, juce::Component* associatedComponent)>;
    void setStateMessagePresenter (StateMessagePresenter presenter);

    StateRestoreGuard& getStateRestoreGuard() noexcept { return restoreGuard; }

private:
    //==========================================================================
    // Hands the message to the message thread; never waits for it.
    void postStateMessage (PluginStateMessage message);
    void postReport (const ppf::WarningsAndErrors& report, const juce::String& title, const juce::String& intro);

    // Bridge, channel mapping and engine for the current rate, block size and layout: all the
    // allocating and heavy work, done where the host has stopped processing.
    void prepareEngine();
    void prepareAudioBridge();
    void processPiece (const juce::dsp::AudioBlock<float>& full, int numIns, int totalIns, int totalOuts, bool bypassed);
    void migrateStateToVersion (PluginState& state, int version, std::initializer_list<const juce::String*> parameterIDs) const;

public:
    //==========================================================================
    // Reached by the editor, the preset bar and the visualisation; owned here.
    ppf::Bundle bundle;
    std::shared_ptr<DspConfig::GlobalDspResources> globalDspResources;
    FactoryPresetBackend presetBackend;
    AudioBridge<float> audioBridge;

private:
    SurroundReverb<float> reverb;

    // Written by prepareEngine under the callback lock, which JUCE's wrappers hold around every
    // process call; read by the audio thread.
    double preparedSampleRate = 44100.0;
    int preparedBlockSize = 256;
    ProcessorChannelMapping channelMapping;
    int engineMaximumBlockSize = 512;

    ppf::ParameterBool* bypassParameter = nullptr;
    ppf::ParameterFloat* decayParameter = nullptr;

    // Message thread only.
    int lastReportedProgram = 0;

    StateRestoreGuard restoreGuard;

    // Messages posted to the message thread reach the processor through this, cleared when the
    // processor goes, so a message that arrives later shows without an editor.
    std::shared_ptr<std::atomic<TzSurroundReverbAudioProcessor*>> messageTarget;
    StateMessagePresenter stateMessagePresenter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TzSurroundReverbAudioProcessor)
};

// Installs the translation file as JUCE's current mappings when it names an existing file that
// is not a folder; returns whether it did.
bool installTranslationFile (const juce::File& file);

// "Halvenmark/QuentaLang.data" below the machine's common application-data folder.
juce::File getTranslationFile();
