#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What one window of the preset menu shows: title, message, icon, an optional text editor and
// its buttons with their results and shortcut keys.
struct PresetDialog
{
    struct Button
    {
        juce::String text;
        int result = 0;
        juce::KeyPress key;
    };

    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    juce::String title;
    juce::String message;
    juce::String textEditorName; // no text editor when empty
    juce::String textEditorText;
    std::vector<Button> buttons;
};
