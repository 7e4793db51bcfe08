/*
 * Gives the processor tests a throwaway home folder with preset files, plus helpers that pump
 * messages, build layouts and signals, and read back state. A global test environment makes the
 * folder before the first test and deletes it after the last, so the folder functions are useful
 * only in between. Taking recorded messages first drains the queue through a marker message, which
 * must happen on the message thread.
 */
#include "ProcessorTestSupport.h"

#include "foundation/ChannelLayouts.h"

#include <cstdlib>

namespace proctest
{
namespace
{
juce::File& homeFolder()
{
    static juce::File folder;
    return folder;
}

// HOME in a fresh folder for the whole run, with a few user presets, so no test reads or writes
// the real user's presets.
class SandboxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        homeFolder() = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("quenta-processor-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        homeFolder().createDirectory();
        setenv ("HOME", homeFolder().getFullPathName().toRawUTF8(), 1);

        for (const auto& name : userPresetNames)
        {
            // A backslash in a preset name separates folders: "Mine\Warm Room" becomes Mine/Warm
            // Room.xmlpreset, so its parent has to be created before the write.
            const auto file = userPresetFolder().getChildFile (name.replace ("\\", "/") + ".xmlpreset");
            file.getParentDirectory().createDirectory();
            file.replaceWithText ("<?xml version=\"1.0\"?>\n<Preset owner=\"com.Halvenmark.Quenta\">"
                                  "<PluginStateXml verMaj=\"1\" verMin=\"0\"><parameters><STATE verMajor=\"1\" verMinor=\"0\">"
                                  "<param_decay val=\"2.5\"/></STATE></parameters></PluginStateXml></Preset>\n");
        }
    }

    void TearDown() override
    {
        homeFolder().deleteRecursively (false);
    }
};

// GoogleTest owns the environment. It is registered during static initialisation, but SetUp runs
// from RUN_ALL_TESTS, when userPresetNames further down is already constructed.
[[maybe_unused]] auto* const sandbox = ::testing::AddGlobalTestEnvironment (new SandboxEnvironment());
} // namespace

const juce::StringArray userPresetNames { "Mine\\Warm Room", "Vocal Mine", "Zed" };

juce::File sandboxHome() { return homeFolder(); }

juce::File userPresetFolder()
{
    return homeFolder().getChildFile ("Documents").getChildFile ("Halvenmark").getChildFile ("Quenta").getChildFile ("User Presets");
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0, and one met in the last dispatch counts.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    }

    return true;
}

void pumpPendingMessages()
{
    bool reached = false;
    // The marker queues behind everything posted earlier, so once it has run, those messages have
    // run too.
    juce::MessageManager::callAsync ([&reached] { reached = true; });
    pumpUntil ([&reached] { return reached; });
}

MessageRecorder::MessageRecorder (TzSurroundReverbAudioProcessor& processor)
{
    // The lambda shares ownership of the list, so the processor can still report a message after
    // the recorder is gone.
    processor.setStateMessagePresenter ([list = shown] (const PluginStateMessage& message, juce::Component* component) { list->push_back ({ message, component }); });
}

std::vector<MessageRecorder::Shown> MessageRecorder::take()
{
    pumpPendingMessages();
    auto result = std::move (*shown);
    // A moved-from vector has unspecified contents; clearing it leaves the list the presenter
    // fills empty for the next call.
    shown->clear();
    return result;
}

juce::String LayoutCase::describe() const
{
    return in.getSpeakerArrangementAsString() + " -> " + out.getSpeakerArrangementAsString();
}

std::vector<LayoutCase> allSupportedLayouts()
{
    std::vector<LayoutCase> cases;

    for (const auto& set : supportedChannelLayouts)
        cases.push_back ({ set, set });

    // The size test leaves out mono and stereo, as stereo to stereo belongs to the first loop. A
    // 5.1 entry gives two cases: 5.1 to 5.1 and stereo to 5.1.
    for (const auto& set : supportedChannelLayouts)
        if (set.size() >= 3 && set.getChannelIndexForType (juce::AudioChannelSet::left) >= 0
            && set.getChannelIndexForType (juce::AudioChannelSet::right) >= 0)
            cases.push_back ({ juce::AudioChannelSet::stereo(), set });

    return cases;
}

juce::AudioProcessor::BusesLayout busesLayout (const LayoutCase& layout)
{
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout.in);
    buses.outputBuses.add (layout.out);
    return buses;
}

juce::AudioBuffer<float> noise (int numChannels, int numSamples, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    // One generator runs on through all channels, so they differ, yet the same seed and size
    // repeat exactly. A draw in [0, 1) maps to [-1, 1): 0.75 becomes 0.5.
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}

juce::AudioProcessorParameter* hostParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (withID->getParameterID() == id)
                return parameter;

    return nullptr;
}

juce::MemoryBlock chunkOf (const juce::String& xmlText)
{
    juce::MemoryBlock block;

    // Text that does not parse yields an empty block.
    if (auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

    return block;
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& chunk)
{
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

juce::StringPairArray parameterValues (const ppf::Bundle& bundle)
{
    juce::StringPairArray values;

    for (const auto& id : bundle.getParameterIDs())
    {
        auto* parameter = bundle.getParameter (id);

        // Values become text so that two snapshots compare as a whole: 2.5 is stored as
        // 2.500000000, a choice as its index. A parameter of another type is left out.
        if (auto* f = dynamic_cast<ppf::ParameterFloat*> (parameter))
            values.set (id, juce::String (f->getValue(), 9));
        else if (auto* b = dynamic_cast<ppf::ParameterBool*> (parameter))
            values.set (id, b->getValue() ? "true" : "false");
        else if (auto* c = dynamic_cast<ppf::ParameterChoice*> (parameter))
            values.set (id, juce::String (c->getIndex()));
    }

    return values;
}
} // namespace proctest
