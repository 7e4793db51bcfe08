#pragma once

#include "tools/host/HostedPlugin.h"
#include "tools/host/ModuleLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quenta::host
{
// One class of a VST3 factory, as IPluginFactory2 (and 3) report it.
struct Vst3ClassInfo
{
    juce::uint8 cid[16] {};
    int cardinality = 0;
    juce::String category, name, subCategories, vendor, version, sdkVersion;
    juce::uint32 classFlags = 0;
    bool hasUnicodeInfo = false;
    juce::String unicodeName, unicodeVendor, unicodeVersion, unicodeSdkVersion;

    juce::String getCidAsHex() const;
    // The class ID with printable bytes shown as characters and the others as '.'.
    juce::String getCidAsText() const;
};

// The factory data of a VST3 module, read straight from its GetPluginFactory.
struct Vst3FactoryData
{
    bool read = false;
    juce::String error;
    juce::String vendor, url, email;
    int flags = 0;
    bool hasFactory2 = false, hasFactory3 = false;
    std::vector<Vst3ClassInfo> classes;
};

// A VST3 module: the factory read directly through the SDK interfaces, instances created
// through JUCE's VST3PluginFormat.
class Vst3Module : public PluginModule
{
public:
    // `path`: the .vst3 bundle or the library inside it.
    static std::unique_ptr<Vst3Module> open (const juce::File& path, juce::String& error);
    ~Vst3Module() override;

    PluginFormat getFormat() const override { return PluginFormat::vst3; }
    juce::File getFile() const override { return bundle; }
    bool exportsSymbol (const char* name) const override;
    void* getNativeHandle() const override { return library.getNativeHandle(); }
    std::vector<InfoLine> describe() override;
    std::unique_ptr<PluginInstance> createInstance (juce::String& error) override;

    const Vst3FactoryData& getFactoryData() const noexcept { return factoryData; }
    const juce::PluginDescription& getDescription() const noexcept { return description; }
    juce::File getLibraryFile() const noexcept { return libraryFile; }

    // The library inside a bundle for this platform.
    static juce::File findLibraryInBundle (const juce::File& bundle);

private:
    Vst3Module() = default;
    void readFactory();

    juce::File bundle, libraryFile;
    ModuleLibrary library;
    Vst3FactoryData factoryData;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};
} // namespace quenta::host
