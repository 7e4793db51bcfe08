#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace quenta::host
{
enum class PluginFormat
{
    vst3,
    vst2
};

juce::String getFormatName (PluginFormat format);

// One line of a module's factory data, as `info` prints it.
struct InfoLine
{
    juce::String key, value;
};

// One plug-in instance created from a module, seen the same way for every format.
// Every call but process() comes from the host's message thread, the one that created the instance;
// process() may come from another thread, one call at a time.
class PluginInstance
{
public:
    virtual ~PluginInstance() = default;

    // Asks the plug-in for these main-bus layouts; only while not prepared. True when the plug-in
    // accepted them and now reports exactly these channel counts. A refused layout leaves the
    // previous one in place.
    virtual bool setLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output) = 0;
    virtual int getNumInputChannels() const = 0;
    virtual int getNumOutputChannels() const = 0;

    virtual bool prepare (double sampleRate, int maximumBlockSize) = 0;
    virtual void release() = 0;

    // In place: the buffer has max (inputs, outputs) channels; the first getNumInputChannels()
    // hold the input, the first getNumOutputChannels() receive the output. At most the prepared
    // maximum block size of samples.
    virtual void process (juce::AudioBuffer<float>& buffer) = 0;

    virtual juce::MemoryBlock getState() = 0;
    virtual bool setState (const juce::MemoryBlock& state) = 0;

    virtual int getNumPrograms() = 0;
    virtual int getCurrentProgram() = 0;
    virtual void setCurrentProgram (int index) = 0;
    virtual juce::String getProgramName (int index) = 0;

    // Host-visible parameters, values normalised to 0..1.
    virtual int getNumParameters() = 0;
    virtual juce::String getParameterName (int index) = 0;
    virtual juce::String getParameterText (int index) = 0;
    virtual float getParameterValue (int index) = 0;
    virtual void setParameterValue (int index, float normalisedValue) = 0;

    virtual double getTailSeconds() = 0;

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

    // The factory data, as `info` prints it.
    virtual std::vector<InfoLine> describe() = 0;

    virtual std::unique_ptr<PluginInstance> createInstance (juce::String& error) = 0;
};
} // namespace quenta::host
