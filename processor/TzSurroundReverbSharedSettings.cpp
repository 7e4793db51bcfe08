/*
 * Names the three shared editor settings, supplies their defaults and hands out one object to all
 * its holders through a weak cache.
 */
#include "processor/TzSurroundReverbSharedSettings.h"

TzSurroundReverbSharedSettings::TzSurroundReverbSharedSettings (const juce::File& settingsFile)
    : SharedSettings (settingsFile),
      tooltipsEnabled ("tooltipsEnabled"),
      labelMode ("labelMode"),
      showTutorial ("showTutorial")
{
    setDefault (labelMode, (int) LabelMode::dynamic);
    setDefault (tooltipsEnabled, true);
    setDefault (showTutorial, true);
}

std::shared_ptr<TzSurroundReverbSharedSettings> TzSurroundReverbSharedSettings::getSharedInstance()
{
    // Weak, so the cache keeps nothing alive: after the last holder lets go, lock() gives null and
    // the next call builds a new object.
    static std::weak_ptr<TzSurroundReverbSharedSettings> sharedInstance;

    if (auto instance = sharedInstance.lock())
        return instance;

    auto instance = std::make_shared<TzSurroundReverbSharedSettings>();
    sharedInstance = instance;
    return instance;
}

juce::File TzSurroundReverbSharedSettings::getDefaultSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Halvenmark")
        .getChildFile ("QuentaSharedSettings.xml");
}
