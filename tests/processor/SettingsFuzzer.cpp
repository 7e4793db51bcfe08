// libFuzzer target: any bytes as the shared settings file. Loading it, and saving a change,
// must neither crash nor hang.
#include "processor/SharedSettings.h"
#include "tests/support/FuzzSandbox.h"

#include <juce_events/juce_events.h>

#include <cstdint>

// libFuzzer's entry point, which it declares nowhere.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto* sandbox = new FuzzSandbox ("quenta-settings-fuzzer");
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);

    const auto folder = sandbox->folderWith ("Settings.xml", data, size);
    SharedSettings settings (folder.getChildFile ("Settings.xml"));
    settings.getValueTree().setProperty ("labelMode", (int) size % 2, nullptr);

    return 0;
}
