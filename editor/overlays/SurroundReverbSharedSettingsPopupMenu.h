/*
 * Declares the menu and its three kinds of row; the menu's constructor creates the rows and hands
 * them over to juce::PopupMenu.
 */
#pragma once

#include "foundation/gui/ToggleButtonGroup.h"
#include "processor/TzSurroundReverbSharedSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The settings menu: its rows are bound directly to the shared settings' values.
class SurroundReverbSharedSettingsPopupMenu : public juce::PopupMenu
{
public:
    // A label and a button that runs a function.
    class ButtonItem : public juce::PopupMenu::CustomComponent
    {
    public:
        ButtonItem (const juce::String& labelText, const juce::String& buttonText, std::function<void()> onClick,
                    float buttonWidthProportion);
        void getIdealSize (int& idealWidth, int& idealHeight) override;
        void resized() override;

        juce::Label label;
        juce::TextButton button;

    private:
        // Share of the row's inner width that goes to the button, measured from the right;
        // anything above 1 has the effect of 1.
        float proportion;
    };

    // A label and a toggle that shares its state with the value passed in.
    class CheckboxItem : public juce::PopupMenu::CustomComponent
    {
    public:
        CheckboxItem (const juce::String& text, const juce::Value& value);
        void getIdealSize (int& idealWidth, int& idealHeight) override;
        void resized() override;

        juce::ToggleButton toggle;
        juce::Label label;
    };

    // A label and a pair of buttons whose selected index is the label mode itself, so the order of
    // the buttons must match the LabelMode constants.
    class LabelModeItem : public juce::PopupMenu::CustomComponent
    {
    public:
        explicit LabelModeItem (const juce::Value& labelMode);
        void getIdealSize (int& idealWidth, int& idealHeight) override;
        void resized() override;

        juce::Label label;
        ToggleButtonGroup group;
    };

    // The settings pointer is dereferenced at once and must not be null.
    SurroundReverbSharedSettingsPopupMenu (const std::shared_ptr<TzSurroundReverbSharedSettings>& settings,
                                           const std::function<void()>& onShowTutorial);
};
