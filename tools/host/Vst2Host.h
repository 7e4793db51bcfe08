#pragma once

#include "tools/host/HostedPlugin.h"
#include "tools/host/ModuleLibrary.h"

namespace quenta::host
{
// What a VST2 effect reports about itself right after it was opened.
struct Vst2EffectData
{
    bool read = false;
    juce::String error;
    int magic = 0;
    juce::String effectName, vendor, product;
    juce::int64 vendorVersion = 0;
    int version = 0;
    int uniqueId = 0;
    juce::int64 category = 0;
    juce::int64 flags = 0;
    bool hasEditor = false, canReplacing = false, canDoubleReplacing = false, programChunks = false, isSynth = false;
    int numPrograms = 0, numParams = 0, numInputs = 0, numOutputs = 0;
    juce::int64 vstVersion = 0;
    juce::int64 canDoReceiveMidi = 0, canDoSendMidi = 0;

    static juce::String fourCharCode (int code);
};

// A VST2 module loaded through its VSTPluginMain entry point, hosted by our own small host
// (not JUCE's VST2 hosting).
class Vst2Module : public PluginModule
{
public:
    static std::unique_ptr<Vst2Module> open (const juce::File& file, juce::String& error);
    ~Vst2Module() override;

    PluginFormat getFormat() const override { return PluginFormat::vst2; }
    juce::File getFile() const override { return file; }
    bool exportsSymbol (const char* name) const override;
    void* getNativeHandle() const override { return library.getNativeHandle(); }
    std::vector<InfoLine> describe() override;
    std::unique_ptr<PluginInstance> createInstance (juce::String& error) override;

    const Vst2EffectData& getEffectData() const noexcept { return effectData; }

    // The arrangement-type number this host sends for a layout (the VST2 header's constants).
    static int getArrangementType (const juce::AudioChannelSet& set);

private:
    Vst2Module() = default;
    void readEffectData();

    juce::File file;
    ModuleLibrary library;
    Vst2EffectData effectData;
};
} // namespace quenta::host
