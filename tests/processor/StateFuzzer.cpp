// libFuzzer target: any bytes a host may hand to setStateInformation. Nothing may crash or
// leave a parameter out of its range, and whatever state results must save and restore to the
// same bytes.
#include "processor/PluginProcessor.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
struct FuzzContext
{
    FuzzContext()
    {
        // User presets and preset packs of a sandbox, never of the machine's user.
        const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quenta-state-fuzzer");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        processor = std::make_unique<TzSurroundReverbAudioProcessor>();
        processor->setStateMessagePresenter ([] (const PluginStateMessage&, juce::Component*) {});
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TzSurroundReverbAudioProcessor> processor;
};

// Never destroyed: at exit JUCE's own statics may already be gone.
FuzzContext& context()
{
    static auto* instance = new FuzzContext();
    return *instance;
}

void check (bool condition)
{
    if (! condition)
        std::abort();
}
} // namespace

// libFuzzer's entry point, which it declares nowhere.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = *context().processor;

    processor.setStateInformation (data, (int) juce::jmin (size, (std::size_t) std::numeric_limits<int>::max()));

    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        check (value >= 0.0f && value <= 1.0f);
    }

    juce::MemoryBlock first, second;
    processor.getStateInformation (first);
    processor.setStateInformation (first.getData(), (int) first.getSize());
    processor.getStateInformation (second);
    check (first == second);

    // Everything posted meanwhile (messages, notifications) runs before the next input.
    bool reached = false;
    juce::MessageManager::callAsync ([&reached] { reached = true; });

    while (! reached)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);

    return 0;
}
