#pragma once

#include "processor/SharedSettings.h"

/** The label mode of the control labels, stored in the "labelMode" setting as these ints. The
    settings menu offers dynamic and value; name is honoured when a settings file holds it; any
    other number reads as dynamic. */
namespace LabelMode
{
enum Mode : int
{
    dynamic = 0, // the caption, switching to the value while the control is used or hovered
    value = 1,   // the value text always
    name = 2     // the caption always
};
} // namespace LabelMode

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
    const juce::Identifier labelMode; // a LabelMode::Mode
    const juce::Identifier showTutorial;
};
