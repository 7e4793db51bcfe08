/*
 * Declares the preset bar, which owns its child controls and its windows but only refers to the
 * backend. The caller hands over the controls and settings in a Components bundle; the constructor
 * moves the controls into members of their own and keeps the rest. User input comes in through the
 * JUCE listener methods, backend changes through the PresetBackend::Listener methods, and both end
 * in the same combo box.
 */
#pragma once

#include "presets/PresetBackend.h"
#include "presets/gui/PresetBarDialogs.h"
#include "presets/gui/PresetMenuOrder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The row of menu, previous and next buttons and the preset combo box. It only drives the
// PresetBackend interface and follows its notifications.
class PresetBarComponent : public juce::Component,
                           public juce::ComboBox::Listener,
                           public juce::Button::Listener,
                           public PresetBackend::Listener
{
public:
    // Everything the bar takes over from its creator. It can be moved but not copied, as it owns
    // the controls. Any control may be null; the bar then leaves it out.
    struct Components
    {
        Components() = default;
        Components (Components&& other) noexcept;
        Components& operator= (Components&& other) noexcept;

        // Layout distances in pixels: around the row, between the buttons, and between the next
        // button and the combo box.
        int margin = 0;
        int buttonGap = 0;
        int comboGap = 0;
        std::unique_ptr<juce::Button> previousButton;
        std::unique_ptr<juce::Button> nextButton;
        std::unique_ptr<juce::Button> menuButton;
        std::unique_ptr<juce::ComboBox> comboBox;
        // Put in front of the preset's name while it has unsaved changes.
        juce::String modifiedPrefix;
        // When empty, the menu item that opens the folder is disabled.
        juce::String userPresetFolder;
        // When empty, the menu item that reloads the presets is disabled.
        std::function<void()> reloadUserPresets;
    };

    // The backend must outlive the bar, whose destructor still removes itself as a listener.
    PresetBarComponent (Components&& components, PresetBackend& presetBackend);
    ~PresetBarComponent() override;

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;

    void comboBoxChanged (juce::ComboBox* comboBoxThatHasChanged) override;
    void buttonClicked (juce::Button* button) override;

    void presetListChanged (PresetBackend& backend) override;
    void currentPresetChanged (PresetBackend& backend, const juce::String& name, int index, bool modified) override;

    // The preset menu as the menu button shows it, for the current preset at this moment.
    juce::PopupMenu createPresetMenu();

    // Replaces the windows and the folder reveal (tests answer them themselves).
    void setDialogs (std::unique_ptr<PresetBarDialogs> newDialogs);

    // The bar keeps ownership of these controls; a pointer is null if the bundle had no such
    // control.
    juce::Button* getPreviousButton() const noexcept { return previousButton.get(); }
    juce::Button* getNextButton() const noexcept { return nextButton.get(); }
    juce::Button* getMenuButton() const noexcept { return menuButton.get(); }
    juce::ComboBox* getComboBox() const noexcept { return comboBox.get(); }

private:
    // The current preset as the menu saw it when it opened; the actions act on this preset only.
    struct Snapshot
    {
        // 0 means that the current state belongs to no numbered preset.
        int index = 0;
        juce::String name;
        bool modified = false;
        bool isUser = false;
        juce::String helpLine;
        // Weak, because the look and feel may be deleted while the menu or a window is open.
        juce::WeakReference<juce::LookAndFeel> lookAndFeel;
    };

    void rebuildComboBox (bool selectCurrentPreset);
    void fillPresetSection (const juce::StringArray& categories, const std::vector<presetmenu::Entry>& entries,
                            bool selectCurrentPreset);
    void stepBack();
    void stepForward();
    void showPresetMenu();

    Snapshot takeSnapshot();
    bool stillNamesTheSnapshot (const Snapshot& snapshot) const;

    void runDelete (const Snapshot& snapshot);
    void runRename (const Snapshot& snapshot);
    void runSaveAs (const Snapshot& snapshot);
    void saveAsTypedName (const Snapshot& snapshot, const juce::String& typedName);
    void finishSaveAs (const Snapshot& snapshot, const juce::String& typedName, bool overwrite);
    void runSave (const Snapshot& snapshot);
    void runRevert (const Snapshot& snapshot);

    void askForName (const Snapshot& snapshot, const juce::String& editorName,
                     std::function<void (PresetBarComponent&, const juce::String&)> onOk);
    void showPresetMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                            const Snapshot& snapshot);
    void showDialog (const PresetDialog& dialog, const Snapshot& snapshot,
                     std::function<void (PresetBarComponent&, int, const juce::String&)> onClose);

    // Must stay declared before the controls: members are initialised in this order, and the
    // controls are moved out of parts. Afterwards its control pointers are null and only
    // distances, texts and the reload function remain in use.
    Components parts;
    std::unique_ptr<juce::Button> previousButton;
    std::unique_ptr<juce::Button> nextButton;
    std::unique_ptr<juce::Button> menuButton;
    std::unique_ptr<juce::ComboBox> comboBox;
    PresetBackend& backend;
    std::unique_ptr<PresetBarDialogs> dialogs;
    // True from opening the menu until its callback has run.
    bool menuShowing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBarComponent)
};

// The bar's children, made as the top bar uses them.
std::unique_ptr<juce::Button> createPresetBarMenuButton();
std::unique_ptr<juce::Button> createPresetBarPreviousButton();
std::unique_ptr<juce::Button> createPresetBarNextButton();
std::unique_ptr<juce::ComboBox> createPresetBarComboBox();
