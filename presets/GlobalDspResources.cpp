/*
 * Builds the preset databases and hands the same pair to every caller for as long as someone holds
 * it. The factory database starts from the bank built into the program and the preset pack folder,
 * the user database from the folder passed by the caller that causes the creation.
 */
#include "presets/GlobalDspResources.h"

#include "foundation/Constants.h"
#include "resources/FactoryPresetBank.h"

#include <mutex>

namespace DspConfig
{
namespace
{
std::unique_ptr<juce::XmlElement> parseFactoryBank()
{
    return XmlFactoryPresetDatabase::parseXmlText (juce::String::fromUTF8 (factoryPresetBankData, factoryPresetBankSize));
}
} // namespace

std::shared_ptr<GlobalDspResources> GlobalDspResources::getSharedInstance (const juce::File& userPresetFolder)
{
    static std::mutex mutex;
    // Weak, so that this variable does not keep the databases alive; once the last owner lets go,
    // the next call builds new ones.
    static std::weak_ptr<GlobalDspResources> instance;

    const std::lock_guard<std::mutex> lock (mutex);

    if (auto living = instance.lock())
        return living;

    // Built with the mutex held, so a second thread waits and then finds this instance instead of
    // making another.
    auto created = std::make_shared<GlobalDspResources> (bundleIdentifier, userPresetFolder);
    instance = created;
    return created;
}

GlobalDspResources::GlobalDspResources (const juce::String& pluginId, const juce::File& userPresetFolder)
    : factoryPresets (parseFactoryBank(), { getPresetPackFolder() }),
      userPresets (pluginId, userPresetFolder, ".xmlpreset")
{
}

juce::File GlobalDspResources::getDefaultUserPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Halvenmark")
        .getChildFile (productName)
        .getChildFile ("User Presets");
}

juce::File GlobalDspResources::getPresetPackFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Halvenmark")
        .getChildFile ("PresetPacks")
        .getChildFile (productName);
}
} // namespace DspConfig
