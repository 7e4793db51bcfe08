#include "PresetTestSupport.h"

#include "foundation/ParameterDefinitions.h"

#include <cstdlib>

namespace presettest
{
// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0. Must run on the message thread, as it dispatches messages itself, in slices of 2
// ms.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    return true;
}

void pumpPendingMessages()
{
    // A message posted now runs after everything posted before it.
    bool reached = false;
    juce::MessageManager::callAsync ([&reached] { reached = true; });
    pumpUntil ([&reached] { return reached; });
}

TemporaryFolder::TemporaryFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("quenta-presets-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    // With false, symbolic links are not followed, so what they point to outside the folder stays.
    folder.deleteRecursively (false);
}

TemporaryHome::TemporaryHome()
{
    // Copied into a string at once, because the pointer from getenv need not survive the setenv
    // below.
    if (const char* home = std::getenv ("HOME"))
        previousHome = home;

    setenv ("HOME", temp.folder.getFullPathName().toRawUTF8(), 1);
}

TemporaryHome::~TemporaryHome()
{
    // Runs before the temp member is destroyed, so HOME no longer names the folder when that is
    // deleted. If there was no earlier value, the variable is removed, not set to an empty string.
    if (previousHome.isNotEmpty())
        setenv ("HOME", previousHome.toRawUTF8(), 1);
    else
        unsetenv ("HOME");
}

juce::MemoryBlock stateBlock (const juce::String& xmlText)
{
    juce::MemoryBlock block;

    // Text that does not parse gives an empty block.
    if (auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

    return block;
}

juce::String xmlTextOf (const void* data, int size)
{
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (data, size))
        return xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    return {};
}

juce::String xmlTextOf (const juce::MemoryBlock& block)
{
    return xmlTextOf (block.getData(), (int) block.getSize());
}

void writeFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    // The null line ending leaves the line breaks in the text as they are, and no byte order mark
    // is written.
    file.replaceWithText (text, false, false, nullptr);
}

juce::StringArray listFiles (const juce::File& folder)
{
    juce::StringArray result;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
        result.add (entry.getFile().getRelativePathFrom (folder).replace ("\\", "/"));

    // Directory order is not defined, so sorting makes lists comparable. Case counts: "B" comes
    // before "a".
    result.sort (false);
    return result;
}

void RecordingTarget::setPresetState (const void* data, int size)
{
    // The block copies the bytes, so data need only last for the call.
    blocks.emplace_back (data, (size_t) size);
}

FixedSource::FixedSource (juce::MemoryBlock stateToHand)
    : state (std::move (stateToHand))
{
}

juce::MemoryBlock FixedSource::getPresetState()
{
    ++requests;
    return state;
}

void RecordingListener::presetListChanged (PresetBackend&)
{
    events.push_back ({ true, {}, 0, false });

    // Called after the event is stored, so the callback already finds it in events.
    if (onEvent)
        onEvent();
}

void RecordingListener::currentPresetChanged (PresetBackend&, const juce::String& name, int index, bool modified)
{
    events.push_back ({ false, name, index, modified });

    if (onEvent)
        onEvent();
}

int RecordingListener::count (bool list) const
{
    int n = 0;

    for (const auto& e : events)
        n += e.isList == list ? 1 : 0;

    return n;
}
} // namespace presettest

namespace presettest
{
BundleTarget::BundleTarget()
    : bundle (processor, createParameterDefinitions (false))
{
}

void BundleTarget::setPresetState (const void* data, int size)
{
    ++loads;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, size);
    // Points into the tree owned by xml, which must live until setState returns. Data that is not
    // a state block leaves it null, and setState still gets the call.
    const juce::XmlElement* state = xml.get();

    // A full plugin state is unwrapped to the first element inside "parameters"; any other root is
    // passed on as it is.
    if (state != nullptr && state->hasTagName ("PluginStateXml"))
        if (auto* parameters = state->getChildByName ("parameters"))
            state = parameters->getFirstChildElement();

    report = bundle.setState (state, 1);
}

float BundleTarget::floatValue (const juce::String& id) const
{
    // The id must name a float parameter of the bundle, since the result is dereferenced directly.
    return bundle.getParameterAs<ppf::ParameterFloat> (id)->getValue();
}

bool BundleTarget::boolValue (const juce::String& id) const
{
    return bundle.getParameterAs<ppf::ParameterBool> (id)->getValue();
}
} // namespace presettest
