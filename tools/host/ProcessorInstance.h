#pragma once

#include "tools/host/HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quenta::host
{
// The plug-in's processor created in this process and driven directly through juce::AudioProcessor,
// the way both format wrappers drive it, without a wrapper in between.
class ProcessorInstance : public PluginInstance
{
public:
    explicit ProcessorInstance (std::unique_ptr<juce::AudioProcessor> processor);
    ~ProcessorInstance() override;

    PluginFormat getFormat() const override { return PluginFormat::processor; }

    // Takes the new layout at once, also while prepared: the processor prepares itself again in
    // its next block.
    bool setLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output) override;
    int getNumInputChannels() const override;
    int getNumOutputChannels() const override;

    bool prepare (double sampleRate, int maximumBlockSize) override;
    bool prepareAgain (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void process (juce::AudioBuffer<float>& buffer) override;
    bool acceptsBlocksLargerThanPrepared() const override { return true; }

    juce::MemoryBlock getState() override;
    void setState (const juce::MemoryBlock& state) override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    juce::String getProgramName (int index) override;

    int getNumParameters() override;
    HostParameterInfo getParameterInfo (int index) override;
    juce::String getParameterText (int index) override;
    float getParameterValue (int index) override;
    void setParameterValue (int index, float normalisedValue) override;
    bool setParameterFromText (int index, const juce::String& text) override;
    int findBypassParameter() override;

    double getTailSeconds() override;

    bool openEditor() override;
    void closeEditor() override;
    void idle() override;

private:
    juce::AudioProcessorParameter* parameter (int index) const;

    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::DocumentWindow> window;
    juce::MidiBuffer midi;
    int preparedBlockSize = 0;
    bool prepared = false;
};
} // namespace quenta::host
