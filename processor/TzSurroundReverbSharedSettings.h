#pragma once

#include "processor/SharedSettings.h"

/** The editor settings that every instance of the plug-in shares: tooltips, label mode and tutorial. */
class TzSurroundReverbSharedSettings : public SharedSettings
{
public:
    /** Reads the settings file and fills in the settings it lacks. */
    explicit TzSurroundReverbSharedSettings (const juce::File& settingsFile = getDefaultSettingsFile());

    /** The process-wide settings object: made by the first asker, ended with its last holder.
        Message thread only. */
    static std::shared_ptr<TzSurroundReverbSharedSettings> getSharedInstance();

    /** "Halvenmark/QuentaSharedSettings.xml" in the user's application-data folder. */
    static juce::File getDefaultSettingsFile();

    const juce::Identifier tooltipsEnabled;
    const juce::Identifier labelMode; // 0 dynamic, 1 value
    const juce::Identifier showTutorial;
};
