#pragma once

#include "foundation/ppf/Bundle.h"
#include "tests/support/MinimalProcessor.h"
#include "presets/PresetBackend.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <ostream>
#include <vector>

namespace juce
{
// Readable failure messages.
inline void PrintTo (const StringArray& strings, std::ostream* os)
{
    *os << "{" << strings.joinIntoString (" | ") << "}";
}

inline void PrintTo (const MemoryBlock& block, std::ostream* os)
{
    *os << block.getSize() << " bytes " << block.toBase64Encoding();
}
} // namespace juce

namespace presettest
{
// Runs the message loop on the test's (message) thread until condition holds or timeoutMs
// passes; returns the condition.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000);

// Lets everything already posted to the message thread run.
void pumpPendingMessages();

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();

    const juce::File folder;
};

// HOME pointed at a fresh folder for the lifetime of the object, so the user's documents and
// application-data folders lie inside it.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    juce::File documents() const { return temp.folder.getChildFile ("Documents"); }
    juce::File applicationData() const { return temp.folder.getChildFile (".config"); }

    TemporaryFolder temp;

private:
    juce::String previousHome;
};

// A state block of one element, as the processor's preset source makes it.
juce::MemoryBlock stateBlock (const juce::String& xmlText);

// The element a state block holds, as text on one line; empty for no element.
juce::String xmlTextOf (const void* data, int size);
juce::String xmlTextOf (const juce::MemoryBlock& block);

void writeFile (const juce::File& file, const juce::String& text);

// Every file below folder (any depth), as paths relative to it with "/" between parts, sorted.
juce::StringArray listFiles (const juce::File& folder);

// Records the blocks it receives.
class RecordingTarget : public PresetBackend::PresetTarget
{
public:
    void setPresetState (const void* data, int size) override;

    std::vector<juce::MemoryBlock> blocks;
};

// Hands out a fixed state and counts the requests.
class FixedSource : public PresetBackend::PresetSource
{
public:
    explicit FixedSource (juce::MemoryBlock stateToHand = stateBlock ("<PluginStateXml verMaj=\"1\" verMin=\"0\"/>"));

    juce::MemoryBlock getPresetState() override;

    juce::MemoryBlock state;
    int requests = 0;
};

// Records the notifications, in order.
class RecordingListener : public PresetBackend::Listener
{
public:
    struct Event
    {
        bool isList;
        juce::String name;
        int index;
        bool modified;
    };

    void presetListChanged (PresetBackend&) override;
    void currentPresetChanged (PresetBackend&, const juce::String& name, int index, bool modified) override;

    int count (bool list) const;
    void clear() { events.clear(); }

    std::vector<Event> events;
    std::function<void()> onEvent;
};
} // namespace presettest

namespace presettest
{
using TestProcessor = test_support::MinimalProcessor;

// Applies preset blocks to a bundle of the plug-in's parameters, locked ones included, and keeps
// the report of the last one.
class BundleTarget : public PresetBackend::PresetTarget
{
public:
    BundleTarget();

    void setPresetState (const void* data, int size) override;

    float floatValue (const juce::String& id) const;
    bool boolValue (const juce::String& id) const;

    TestProcessor processor;
    ppf::Bundle bundle;
    ppf::WarningsAndErrors report;
    int loads = 0;
};
} // namespace presettest
