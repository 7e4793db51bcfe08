/*
 * Turns dialog descriptions into JUCE alert windows that run modally without blocking the caller,
 * and reports each result through a callback. The modal manager owns the windows; this object
 * keeps only references that become null when a window is deleted, and uses them to dismiss the
 * remaining ones on destruction.
 */
#include "presets/gui/AlertWindowPresetDialogs.h"

AlertWindowPresetDialogs::~AlertWindowPresetDialogs()
{
    // Dismissal counts as result 0. JUCE runs the modal callbacks later, possibly after this
    // object is gone.
    for (auto& window : openWindows)
        if (window != nullptr)
            window->exitModalState (0);
}

void AlertWindowPresetDialogs::show (const PresetDialog& dialog, juce::LookAndFeel* lookAndFeel, Callback onClose)
{
    // Deleted by the modal manager once its callback has run.
    auto* window = new juce::AlertWindow (dialog.title, dialog.message, dialog.icon, nullptr);

    if (lookAndFeel != nullptr && &window->getLookAndFeel() != lookAndFeel)
        window->setLookAndFeel (lookAndFeel);

    if (dialog.textEditorName.isNotEmpty())
        window->addTextEditor (dialog.textEditorName, dialog.textEditorText, {});

    for (const auto& button : dialog.buttons)
        window->addButton (button.text, button.result, button.key);

    // Entries of windows deleted since the last call are dropped here, so the list does not grow
    // with each dialog.
    openWindows.removeIf ([] (auto& w) { return w == nullptr; });
    openWindows.add (window);

    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);
    const auto editorName = dialog.textEditorName;

    // The call returns at once. The callback captures copies and neither this object nor the
    // dialog, so it may outlive both. The final true asks JUCE to delete the window when it is
    // dismissed.
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create ([safeWindow, editorName, onClose] (int result) {
                                 juce::String text;

                                 // Without an editor, or if the window has already gone, the text
                                 // stays empty, but onClose still gets the result.
                                 if (safeWindow != nullptr && editorName.isNotEmpty())
                                     text = safeWindow->getTextEditorContents (editorName);

                                 if (onClose)
                                     onClose (result, text);
                             }),
                             true);
}

void AlertWindowPresetDialogs::reveal (const juce::File& folder)
{
    folder.revealToUser();
}

juce::Array<juce::AlertWindow*> AlertWindowPresetDialogs::getOpenWindows() const
{
    juce::Array<juce::AlertWindow*> result;

    // References to deleted windows are skipped, since they stay in the list until the next show.
    for (auto& window : openWindows)
        if (window != nullptr)
            result.add (window.getComponent());

    return result;
}
