#pragma once

#include "presets/gui/PresetBarDialogs.h"

// The real windows: asynchronous modal alert windows without an associated component, which JUCE
// centres, and File::revealToUser. Windows still open when this object ends are dismissed (result 0).
class AlertWindowPresetDialogs : public PresetBarDialogs
{
public:
    AlertWindowPresetDialogs() = default;
    ~AlertWindowPresetDialogs() override;

    void show (const PresetDialog& dialog, juce::LookAndFeel* lookAndFeel, Callback onClose) override;
    void reveal (const juce::File& folder) override;

    // The windows of this object that are still open.
    juce::Array<juce::AlertWindow*> getOpenWindows() const;

private:
    juce::Array<juce::Component::SafePointer<juce::AlertWindow>> openWindows;

    JUCE_DECLARE_NON_COPYABLE (AlertWindowPresetDialogs)
};
