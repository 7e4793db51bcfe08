/*
 * Opens one settings menu at a time and tracks it with a single flag. Mouse and keyboard go
 * through showPopupIfNotActive(), which sets the flag and posts showPopup(); the menu's completion
 * callback, the escape key and the destructor end in hidePopup(), which clears it. These methods
 * belong on the message thread.
 */
#include "editor/widgets/SettingsButton.h"

#include "editor/overlays/SurroundReverbSharedSettingsPopupMenu.h"
#include "foundation/gui/IconData.h"

SettingsButton::SettingsButton (std::shared_ptr<TzSurroundReverbSharedSettings> sharedSettings,
                                const IconButton::Style& buttonStyle, std::function<void()> onShowTutorial)
    : IconButton (settingsIconData.bytes, settingsIconData.size, buttonStyle),
      settings (std::move (sharedSettings)),
      showTutorial (std::move (onShowTutorial))
{
    setTooltip (TRANS ("Shows the settings dialog"));
}

SettingsButton::~SettingsButton()
{
    // The menu's rows hold values of the settings tree and its look-and-feel may be going too.
    hidePopup();
}

void SettingsButton::mouseDown (const juce::MouseEvent& event)
{
    // Repeats drag events every 300 ms while the button is held, even if the pointer rests.
    juce::Desktop::getInstance().beginDragAutoRepeat (300);

    if (isEnabled() && ! event.mods.isPopupMenu() && event.eventComponent == this)
        showPopupIfNotActive();
}

bool SettingsButton::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey)
    {
        showPopupIfNotActive();
        return true;
    }

    // Escape counts as handled even with no menu open, where hidePopup() does nothing.
    if (key == juce::KeyPress::escapeKey)
    {
        hidePopup();
        return true;
    }

    return false;
}

void SettingsButton::showPopupIfNotActive()
{
    if (menuActive)
        return;

    // Set before the post, so a second press arriving before the menu appears is ignored.
    menuActive = true;

    // Posted, so that another open menu closes itself first.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SettingsButton> (this)] {
        // The button may be deleted before the posted call runs; the safe pointer is null then.
        if (safe != nullptr)
            safe->showPopup();
    });
    repaint();
}

void SettingsButton::showPopup()
{
    // Set here too, because this method is public and can be called without
    // showPopupIfNotActive().
    menuActive = true;

    SurroundReverbSharedSettingsPopupMenu menu (settings, showTutorial);
    menu.setLookAndFeel (&getLookAndFeel());

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards)
                             .withParentComponent (getTopLevelComponent())
                             .withMinimumWidth (200)
                             .withStandardItemHeight (24);

    // Runs when an item is chosen and also when the menu is dismissed, so the flag is cleared
    // either way. The button arrives as null if it was deleted meanwhile.
    menu.showMenuAsync (options, juce::ModalCallbackFunction::forComponent (
                                     +[] (int, SettingsButton* button) {
                                         if (button != nullptr)
                                             button->hidePopup();
                                     },
                                     this));
}

void SettingsButton::hidePopup()
{
    if (! menuActive)
        return;

    // Cleared before the dismissal, so the completion callback that follows finds no active menu
    // and returns early. The dismissal closes all open JUCE popup menus, not just this one.
    menuActive = false;
    juce::PopupMenu::dismissAllActiveMenus();
    repaint();
}
