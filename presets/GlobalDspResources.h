#pragma once

#include "presets/XmlFactoryPresetDatabase.h"
#include "presets/XmlUserPresetDatabase.h"

#include <memory>

namespace DspConfig
{
// The preset databases, once per process for all instances of the module: the first instance
// creates them, each keeps a shared pointer, and they end with the last one.
class GlobalDspResources
{
public:
    // The living instance, or a new one over userPresetFolder (ignored while one lives). Safe
    // when instances are created on several threads at once.
    static std::shared_ptr<GlobalDspResources> getSharedInstance (const juce::File& userPresetFolder);

    // Reads the built-in bank and the preset packs, then the user preset folder.
    GlobalDspResources (const juce::String& pluginId, const juce::File& userPresetFolder);

    // The user's documents folder / "Halvenmark" / "Quenta" / "User Presets".
    static juce::File getDefaultUserPresetFolder();

    // The user application-data folder / "Halvenmark" / "PresetPacks" / "Quenta".
    static juce::File getPresetPackFolder();

    XmlFactoryPresetDatabase factoryPresets;
    XmlUserPresetDatabase userPresets;

private:
    JUCE_DECLARE_NON_COPYABLE (GlobalDspResources)
};
} // namespace DspConfig
