#pragma once

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace juce
{
inline void PrintTo (const AudioChannelSet& set, std::ostream* os)
{
    *os << set.getSpeakerArrangementAsString();
}
} // namespace juce

namespace proctest
{
// Runs the message loop until condition holds or timeoutMs passes; returns the condition.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000);

// Lets everything already posted to the message thread run.
void pumpPendingMessages();

// The user folders of this run (HOME points into a fresh folder for the whole binary). The user
// preset folder holds the names in userPresetNames.
juce::File sandboxHome();
juce::File userPresetFolder();
extern const juce::StringArray userPresetNames;

// The 40 entries of the built-in bank in their order.
constexpr int numFactoryPresets = 40;

// Records what the processor would show to the user.
struct MessageRecorder
{
    explicit MessageRecorder (TzSurroundReverbAudioProcessor& processor);

    struct Shown
    {
        PluginStateMessage message;
        juce::Component* associatedComponent;
    };

    std::vector<Shown> take();

    std::shared_ptr<std::vector<Shown>> shown = std::make_shared<std::vector<Shown>>();
};

// A supported pair of main-bus layouts.
struct LayoutCase
{
    juce::AudioChannelSet in, out;

    int numBufferChannels() const { return juce::jmax (in.size(), out.size()); }
    juce::String describe() const;
};

// Every table entry as input and output, then stereo into every larger entry with left and right.
std::vector<LayoutCase> allSupportedLayouts();

juce::AudioProcessor::BusesLayout busesLayout (const LayoutCase& layout);

// Noise in every channel, different per channel and seed.
juce::AudioBuffer<float> noise (int numChannels, int numSamples, juce::int64 seed);

// The processor's host parameter with that ID.
juce::AudioProcessorParameter* hostParameter (juce::AudioProcessor& processor, const juce::String& id);

// A chunk holding one element, from its text.
juce::MemoryBlock chunkOf (const juce::String& xmlText);

// The element in a chunk, as parsed.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& chunk);

juce::MemoryBlock stateOf (juce::AudioProcessor& processor);

// Every parameter value of the bundle, by ID, as text with full precision.
juce::StringPairArray parameterValues (const ppf::Bundle& bundle);

// Counts the program changes the processor reports to its host.
struct HostDisplayRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.programChanged)
            ++programChanges;
    }

    int programChanges = 0;
};
} // namespace proctest
