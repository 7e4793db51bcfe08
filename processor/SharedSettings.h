#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <memory>

/** Settings kept in one XML file and shared by every instance, module and process of the user.

    The tree is written to the file after every change; changes saved by others are reloaded within
    a poll interval (see SharedSettingsVersioningController). The file and the shared version are only
    touched under a named inter-process lock. All calls belong on the message thread.
*/
class SharedSettings
{
public:
    explicit SharedSettings (const juce::File& settingsFile);
    ~SharedSettings();

    /** The settings, one property per setting; bind juce::Values to its properties. */
    juce::ValueTree getValueTree() const;

protected:
    /** Gives the tree a property it lacks. The change is saved, unless the file exists but could
        not be read: then it holds settings of another process that must not be overwritten. */
    void setDefault (const juce::Identifier& property, const juce::var& value);

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE (SharedSettings)
};
