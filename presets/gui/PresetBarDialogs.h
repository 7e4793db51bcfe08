#pragma once

#include "presets/gui/PresetDialog.h"

#include <functional>

// The windows and the folder reveal of the preset menu, behind an interface so that tests can
// answer them. Nothing here blocks: every window reports its result through its callback.
class PresetBarDialogs
{
public:
    // The chosen button's result (0 when dismissed) and the text editor's contents.
    using Callback = std::function<void (int result, const juce::String& text)>;

    virtual ~PresetBarDialogs() = default;

    virtual void show (const PresetDialog& dialog, juce::LookAndFeel* lookAndFeel, Callback onClose) = 0;
    virtual void reveal (const juce::File& folder) = 0;
};
