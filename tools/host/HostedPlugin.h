#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace juce
{
class Component;
}

namespace quenta::host
{
enum class PluginFormat
{
    vst3,
    vst2,
    // The plug-in's processor created in the checking process itself, without a format wrapper.
    processor
};

inline juce::String getFormatName (PluginFormat format)
{
    switch (format)
    {
        case PluginFormat::vst3: return "VST3";
        case PluginFormat::vst2: return "VST2";
        case PluginFormat::processor: return "processor";
    }
    return {};
}

// One line of a module's factory data, as `info` prints it.
struct InfoLine
{
    juce::String key, value;
};

// What a host learns about one of its parameters besides name, value and text. Fields a format
// cannot report keep their defaults and the `knows...` flag false.
struct HostParameterInfo
{
    juce::String name, label;
    // The identifier the format uses (VST3: the parameter ID as a decimal number).
    juce::String identifier;
    bool knowsAutomatable = false, automatable = false;
    bool knowsDefault = false;
    float defaultValue = 0.0f;
    // Number of steps over the normalised range; 0 for a continuous parameter.
    bool knowsSteps = false;
    int numSteps = 0;
    // A parameter that the format wrapper adds itself to carry program changes (VST3).
    bool isProgramChange = false;
};

// One plug-in instance created from a module, seen the same way for every format.
// Every call but process() comes from the host's message thread, the one that created the instance;
// process() may come from another thread, one call at a time. setParameterValue may also come
// from another thread while process() runs, as a host's automation does; setState may come while
// another thread processes.
class PluginInstance
{
public:
    virtual ~PluginInstance() = default;

    virtual PluginFormat getFormat() const = 0;

    // Asks the plug-in for these main-bus layouts; only while not prepared. True when the plug-in
    // accepted them and now reports exactly these channel counts. A refused layout leaves the
    // previous one in place.
    virtual bool setLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output) = 0;
    virtual int getNumInputChannels() const = 0;
    virtual int getNumOutputChannels() const = 0;

    // Prepares for processing: stops processing first when the instance was prepared.
    virtual bool prepare (double sampleRate, int maximumBlockSize) = 0;
    // Prepares again for another rate and block size without stopping first, as hosts do that
    // change their settings while playing.
    virtual bool prepareAgain (double sampleRate, int maximumBlockSize) = 0;
    virtual void release() = 0;

    // In place: the buffer has max (inputs, outputs) channels; the first getNumInputChannels()
    // hold the input, the first getNumOutputChannels() receive the output. At most the prepared
    // maximum block size of samples, or twice that when acceptsBlocksLargerThanPrepared().
    virtual void process (juce::AudioBuffer<float>& buffer) = 0;

    // Whether the format lets a host pass blocks longer than the maximum it prepared for. VST3
    // does not (ProcessSetup::maxSamplesPerBlock is a hard limit, and JUCE 7.0.5's VST3 wrapper
    // copies every block into buffers of that size); VST2 hosts do it in practice.
    virtual bool acceptsBlocksLargerThanPrepared() const = 0;

    // The plug-in's own state chunk, as its format wrapper hands it to the host: VST2 the
    // effGetChunk data, VST3 the IComponent state stream, the processor its getStateInformation.
    virtual juce::MemoryBlock getState() = 0;
    virtual void setState (const juce::MemoryBlock& state) = 0;

    virtual int getNumPrograms() = 0;
    virtual int getCurrentProgram() = 0;
    virtual void setCurrentProgram (int index) = 0;
    virtual juce::String getProgramName (int index) = 0;

    // Host-visible parameters, values normalised to 0..1, in the order the host lists them.
    virtual int getNumParameters() = 0;
    virtual HostParameterInfo getParameterInfo (int index) = 0;
    juce::String getParameterName (int index) { return getParameterInfo (index).name; }
    // The text of the parameter's current value, as the host shows it.
    virtual juce::String getParameterText (int index) = 0;
    virtual float getParameterValue (int index) = 0;
    virtual void setParameterValue (int index, float normalisedValue) = 0;
    // Sets the parameter from a text typed into the host; false when the format has no way to.
    virtual bool setParameterFromText (int index, const juce::String& text) = 0;

    // The parameter the format reports as the plug-in's bypass (VST3: flagged kIsBypass and not
    // the one JUCE's wrapper adds when the plug-in has none; VST2: the parameter that follows the
    // host's effSetBypass; the processor: getBypassParameter). -1 when there is none.
    virtual int findBypassParameter() = 0;

    // Seconds; needs a prepared sample rate over VST3 and VST2.
    virtual double getTailSeconds() = 0;

    // The plug-in's editor in a window of the host; false when it could not be shown.
    virtual bool openEditor() = 0;
    virtual void closeEditor() = 0;
    // The top-level window of ours that the open editor is shown in; null when none is open.
    virtual juce::Component* getEditorWindow() { return nullptr; }
    // Gives the open editor's window this size, as a host that resizes it; false when the format
    // has no host resize (VST2) or the window did not take it.
    virtual bool setEditorSize (int width, int height)
    {
        juce::ignoreUnused (width, height);
        return false;
    }

    // Lets the plug-in's message handling run for a moment.
    virtual void idle() = 0;
};

// A loaded module file from which instances are created.
class PluginModule
{
public:
    virtual ~PluginModule() = default;

    // Opens a VST3 bundle (or the library inside it) or a VST2 library; the format is taken from
    // the path (".vst3" is VST3, anything else VST2).
    static std::unique_ptr<PluginModule> open (const juce::File& path, juce::String& error);

    virtual PluginFormat getFormat() const = 0;
    virtual juce::File getFile() const = 0;

    // Whether the module's library exports a symbol.
    virtual bool exportsSymbol (const char* name) const = 0;

    // The native handle of the module's library (dlopen / LoadLibrary).
    virtual void* getNativeHandle() const = 0;

    // The factory data, as `info` prints it.
    virtual std::vector<InfoLine> describe() = 0;

    virtual std::unique_ptr<PluginInstance> createInstance (juce::String& error) = 0;
};
} // namespace quenta::host
