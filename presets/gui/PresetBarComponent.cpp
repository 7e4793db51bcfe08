/*
 * Fills the preset combo box from the backend, lays out the row of children and turns clicks into
 * backend calls. A choice in the box, made by hand or through the previous and next buttons,
 * arrives in comboBoxChanged() and loads the preset whose number is the item's id. The backend's
 * notifications come back the other way and rebuild the box without notifying, so the two
 * directions do not loop. Menu actions work on a Snapshot taken when the menu was made, and those
 * that ask something continue in a callback after the window closes. Menu and window callbacks
 * hold a SafePointer to the bar and do nothing once it is gone.
 */
#include "presets/gui/PresetBarComponent.h"

#include "presets/gui/AlertWindowPresetDialogs.h"

#include "foundation/Constants.h"

#include <algorithm>
#include <map>

// The default member initialisers run first, so the assignment below starts from valid, empty
// members.
PresetBarComponent::Components::Components (Components&& other) noexcept
{
    *this = std::move (other);
}

PresetBarComponent::Components& PresetBarComponent::Components::operator= (Components&& other) noexcept
{
    margin = other.margin;
    buttonGap = other.buttonGap;
    comboGap = other.comboGap;
    previousButton = std::move (other.previousButton);
    nextButton = std::move (other.nextButton);
    menuButton = std::move (other.menuButton);
    comboBox = std::move (other.comboBox);
    modifiedPrefix = std::move (other.modifiedPrefix);
    userPresetFolder = std::move (other.userPresetFolder);
    reloadUserPresets = std::move (other.reloadUserPresets);
    // Moving a juce::String may swap the two texts, so the source is cleared explicitly to leave
    // it empty.
    other.modifiedPrefix.clear();
    other.userPresetFolder.clear();
    other.reloadUserPresets = nullptr; // a moved-from std::function is not promised to be empty
    return *this;
}

//==============================================================================
PresetBarComponent::PresetBarComponent (Components&& components, PresetBackend& presetBackend)
    : parts (std::move (components)),
      previousButton (std::move (parts.previousButton)),
      nextButton (std::move (parts.nextButton)),
      menuButton (std::move (parts.menuButton)),
      comboBox (std::move (parts.comboBox)),
      backend (presetBackend),
      dialogs (std::make_unique<AlertWindowPresetDialogs>())
{
    // From here on the backend holds a pointer to this bar; the destructor has to take it back.
    backend.addListener (this);

    for (auto* button : { menuButton.get(), previousButton.get(), nextButton.get() })
    {
        if (button != nullptr)
        {
            button->addListener (this);
            addAndMakeVisible (button);
        }
    }

    if (comboBox != nullptr)
    {
        comboBox->addListener (this);
        addAndMakeVisible (comboBox.get());

        comboBox->setJustificationType (juce::Justification::centred);
        comboBox->setEditableText (false);
        comboBox->setTextWhenNoChoicesAvailable (juce::translate ("No presets available"));
        comboBox->setTextWhenNothingSelected (juce::translate ("Select a preset here"));
        comboBox->setScrollWheelEnabled (true);
    }

    // The backend reports only changes, so the bar asks once for the present state and feeds it
    // through the same handler. A box that is still empty takes the full rebuild path there.
    const auto current = backend.getCurrentPreset();
    currentPresetChanged (backend, current.name, current.index, current.modified);

    // Stepping needs at least one preset; presetListChanged() repeats this check whenever the list
    // changes.
    const auto hasPresets = backend.getNumPresets() > 0;

    for (auto* button : { previousButton.get(), nextButton.get() })
        if (button != nullptr)
            button->setEnabled (hasPresets);
}

// Listeners are detached first, so that nothing below can call back into a half-destroyed bar
// through them.
PresetBarComponent::~PresetBarComponent()
{
    for (auto* button : { menuButton.get(), previousButton.get(), nextButton.get() })
        if (button != nullptr)
            button->removeListener (this);

    if (comboBox != nullptr)
        comboBox->removeListener (this);

    backend.removeListener (this);

    // JUCE keeps a menu open after its target is gone; only one menu shows at a time, so this is ours.
    if (menuShowing)
        juce::PopupMenu::dismissAllActiveMenus();

    // Open windows close with result 0; their callbacks then find the bar gone and do nothing.
    dialogs.reset();

    comboBox.reset();
    menuButton.reset();
    nextButton.reset();
    previousButton.reset();
}

void PresetBarComponent::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void PresetBarComponent::lookAndFeelChanged()
{
    // The children keep the colours their factories gave them.
}

// Places the children from left to right, each centred vertically in the area inside the margin.
// With a 300 x 30 bar, margin 3, button gap 4, combo gap 8 and children without a size, the area
// is 294 x 24: the buttons become 24 x 24 at x = 3, 31 and 59, and the combo box gets the
// remaining 206 pixels at x = 91, ending at 297.
void PresetBarComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (w <= 0 || h <= 0)
        return;

    const auto m = parts.margin;
    auto x = m;
    const auto top = m;
    auto r = std::max (0, w - 2 * m);
    const auto areaHeight = std::max (0, h - 2 * m);

    // x is the left edge of the free space and r its remaining width; both move on with each
    // child. A missing child takes neither room nor gap.
    const auto place = [&] (juce::Component* child, bool isButton, int gapAfter) {
        if (child == nullptr)
            return;

        {
            // Only a child without a size is given one: a square for a button, all the remaining
            // width for the combo box. A child that already has a size keeps it and is just moved.
            if (child->getWidth() <= 0 || child->getHeight() <= 0)
                child->setSize (isButton ? areaHeight : r, areaHeight);

            const auto width = child->getWidth();
            const auto height = child->getHeight();
            // A child wider than the remaining space uses up only what is left. The offset below
            // then becomes negative, which keeps the child centred on its slot.
            const auto slot = std::min (r, width);

            child->setTopLeftPosition (x + (slot - width) / 2, top + (areaHeight - height) / 2);
            x += slot;
            r -= slot;
        }

        // The gap is limited to the remaining width so that r cannot fall below zero.
        const auto gap = std::min (gapAfter, r);
        x += gap;
        r -= gap;
    };

    place (menuButton.get(), true, parts.buttonGap);
    place (previousButton.get(), true, parts.buttonGap);
    place (nextButton.get(), true, parts.comboGap);
    place (comboBox.get(), false, 0);
}

void PresetBarComponent::comboBoxChanged (juce::ComboBox* comboBoxThatHasChanged)
{
    // Item ids are the backend's preset numbers, so the selected id can be passed on directly.
    // JUCE reports id 0 when the shown text is not that of the selected item.
    if (comboBoxThatHasChanged != nullptr && comboBoxThatHasChanged == comboBox.get())
        backend.loadPreset (comboBox->getSelectedId());
}

void PresetBarComponent::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == previousButton.get())
        stepBack();
    else if (button == nextButton.get())
        stepForward();
    else if (button == menuButton.get())
        showPresetMenu();
}

void PresetBarComponent::presetListChanged (PresetBackend&)
{
    // The numbers may now stand for other presets, so the whole box is rebuilt and the current
    // preset selected again.
    rebuildComboBox (true);

    const auto hasPresets = backend.getNumPresets() > 0;

    for (auto* button : { previousButton.get(), nextButton.get() })
        if (button != nullptr)
            button->setEnabled (hasPresets);
}

// Rebuilds on every change, because the ticks and the modified prefix depend on the preset's state
// as well as its number. The rebuild reads currentPresetIndex and currentPresetModified from the
// backend, so the backend has to update these before it notifies.
void PresetBarComponent::currentPresetChanged (PresetBackend&, const juce::String& name, int index, bool modified)
{
    if (comboBox == nullptr)
        return;

    const auto itemCount = comboBox->getNumItems();
    // Looked up before the rebuild clears the box. Index 0 stands for no numbered preset and is
    // never searched for.
    const auto position = index != 0 ? comboBox->indexOfItemId (index) : -1;

    if (itemCount == 0)
    {
        rebuildComboBox (true);
        return;
    }

    rebuildComboBox (position != -1);

    if (position != -1)
        return;

    // The preset is not an item of the box, so its name is shown as free text. For a modified
    // "Pads\Warm" and the prefix "* " the box reads "* Warm".
    const auto leaf = presetmenu::leafOf (name);
    comboBox->setText (modified ? parts.modifiedPrefix + leaf : leaf, juce::dontSendNotification);
}

//==============================================================================
void PresetBarComponent::rebuildComboBox (bool selectCurrentPreset)
{
    if (comboBox == nullptr || ! backend.canLoad())
        return;

    // Clearing the box also clears its text, which may be needed again at the end for a modified
    // preset that is not selected.
    const auto previousText = comboBox->getText();
    comboBox->clear (juce::dontSendNotification);

    const auto numPresets = backend.getNumPresets();
    std::vector<presetmenu::Entry> factoryEntries, userEntries;

    // Preset numbers start at 1, which leaves 0 free for JUCE's meaning of "nothing selected".
    for (int i = 1; i <= numPresets; ++i)
        (backend.isUserPreset (i) ? userEntries : factoryEntries).emplace_back (i, backend.getPresetName (i));

    // The box stays empty and shows its text for having no choices.
    if (numPresets < 1)
        return;

    // Only user presets are sorted; factory presets keep the backend's order. Each entry carries
    // its number, so sorting does not change which preset an item loads.
    std::sort (userEntries.begin(), userEntries.end(),
               [] (const auto& a, const auto& b) { return presetmenu::presetMenuEntryLess (a.second, b.second); });

    const auto factoryCategories = presetmenu::collectCategories (factoryEntries, false);
    const auto userCategories = presetmenu::collectCategories (userEntries, true);

    if (! factoryEntries.empty())
    {
        // Headings appear only when both kinds exist and need telling apart.
        if (! userEntries.empty())
        {
            comboBox->addSectionHeading (juce::translate ("FACTORY"));
            comboBox->addSeparator();
        }

        fillPresetSection (factoryCategories, factoryEntries, selectCurrentPreset);
    }

    if (! userEntries.empty())
    {
        if (! factoryEntries.empty())
        {
            comboBox->addSectionHeading (juce::translate ("USER"));
            comboBox->addSeparator();
        }

        fillPresetSection (userCategories, userEntries, selectCurrentPreset);
    }

    if (selectCurrentPreset)
        comboBox->setSelectedId (backend.currentPresetIndex, juce::dontSendNotification);

    // A prefixed text matches no item, so setText() leaves the box without a selection. Picking
    // the same preset again therefore counts as a change and loads it. When nothing was selected,
    // the old text goes back as it was, without a second prefix.
    if (backend.currentPresetModified)
    {
        if (comboBox->getSelectedId() == 0)
            comboBox->setText (previousText, juce::dontSendNotification);
        else
            comboBox->setText (parts.modifiedPrefix + comboBox->getText(), juce::dontSendNotification);
    }
}

// Builds the nested category menus of one section inside the box's root menu. PopupMenu takes a
// sub-menu by value, so a menu has to be complete before it is added to its parent. The categories
// must therefore list sub-categories before their parents, and include parents that hold no
// presets themselves; collectCategories() supplies such a list.
void PresetBarComponent::fillPresetSection (const juce::StringArray& categories,
                                            const std::vector<presetmenu::Entry>& entries,
                                            bool selectCurrentPreset)
{
    // A finished sub-category menu that waits for its parent's turn.
    struct Pending
    {
        juce::String category;
        bool ticked;
    };

    const auto currentIndex = (int) backend.currentPresetIndex;
    const auto currentUnchanged = ! backend.currentPresetModified;
    // A modified preset gets no tick, since the sound no longer matches the stored one.
    const auto isCurrent = [&] (int number) { return selectCurrentPreset && number == currentIndex && currentUnchanged; };

    std::map<juce::String, juce::PopupMenu> menus;
    std::vector<Pending> pending;
    // Tells whether the current preset has turned up under the top-level category being built.
    auto found = false;
    auto& root = *comboBox->getRootMenu();

    const auto addEntriesOf = [&] (const juce::String& category, bool& tick) {
        for (const auto& [number, name] : entries)
        {
            if (presetmenu::categoryOf (name) != category)
                continue;

            const auto current = isCurrent (number);
            menus[category].addItem (number, presetmenu::leafOf (backend.getPresetName (number)), true, current);

            if (current)
                found = tick = true;
        }
    };

    // Take "Synth\Pads\Warm", "Synth\Pads", "Synth" with the current preset in the first. Warm is
    // filled, ticked and left pending. Pads takes Warm in, finds pending empty and found set, and
    // is ticked too. Synth takes Pads in and goes into the root menu ticked, so the ticks mark the
    // whole path to the preset.
    for (const auto& category : categories)
    {
        // References into a std::map stay valid while other keys are added, so this one survives
        // the lookups below.
        auto& menu = menus[category];

        for (auto it = pending.begin(); it != pending.end();)
        {
            if (presetmenu::parentOf (it->category) == category)
            {
                menu.addSubMenu (presetmenu::leafOf (it->category), menus[it->category], true, nullptr, it->ticked);
                // erase() already returns the next element, so only the other branch advances the
                // iterator.
                it = pending.erase (it);
            }
            else
            {
                ++it;
            }
        }

        if (category.contains (presetBarCategorySeparator))
        {
            auto tick = pending.empty() && found;
            addEntriesOf (category, tick);
            pending.push_back ({ category, tick });
        }
        else
        {
            auto unused = false;
            addEntriesOf (category, unused);
            root.addSubMenu (category, menus[category], true, nullptr, found);
            // The next top-level category starts afresh; a found left over would tick it as well.
            found = false;
            pending.clear();
        }
    }

    // Presets without a category follow the sub-menus directly in the section. Their name has no
    // separator, so it is shown whole.
    for (const auto& [number, name] : entries)
        if (presetmenu::categoryOf (name).isEmpty())
            root.addItem (number, name, true, isCurrent (number));
}

//==============================================================================
void PresetBarComponent::stepBack()
{
    if (comboBox == nullptr)
        return;

    // JUCE counts the items inside sub-menus too, in menu order, so stepping follows the list as
    // shown. The index is -1 when the shown text is no item's text, as with the modified prefix.
    // Both -1 and 0 wrap to the last item.
    const auto i = comboBox->getSelectedItemIndex();
    const auto target = i < 1 ? comboBox->getNumItems() - 1 : i - 1;
    comboBox->setSelectedId (comboBox->getItemId (target), juce::sendNotificationAsync);
}

void PresetBarComponent::stepForward()
{
    if (comboBox == nullptr)
        return;

    // From -1 this goes to the first item, as it does from the last one: with 5 items, index 4
    // leads to 0. The asynchronous notification then loads the preset through comboBoxChanged().
    const auto i = comboBox->getSelectedItemIndex();
    const auto n = comboBox->getNumItems();
    comboBox->setSelectedId (comboBox->getItemId (i != n - 1 ? i + 1 : 0), juce::sendNotificationAsync);
}

//==============================================================================
void PresetBarComponent::setDialogs (std::unique_ptr<PresetBarDialogs> newDialogs)
{
    dialogs = std::move (newDialogs);
}

PresetBarComponent::Snapshot PresetBarComponent::takeSnapshot()
{
    Snapshot snapshot;
    const auto current = backend.getCurrentPreset();
    snapshot.index = current.index;
    snapshot.name = current.name;
    snapshot.modified = current.modified;
    // The range check comes first, so the backend is never asked about number 0.
    snapshot.isUser = snapshot.index >= 1 && backend.isUserPreset (snapshot.index);
    snapshot.helpLine = juce::translate ("Use back slashes for preset categorization (e.g. \"Category\\Preset\")");
    snapshot.lookAndFeel = &getLookAndFeel();
    return snapshot;
}

bool PresetBarComponent::stillNamesTheSnapshot (const Snapshot& snapshot) const
{
    // The list may have changed while the menu or a window was open (a rescan, a host restore,
    // another instance): act only when the number still names the preset the user aimed at.
    return snapshot.index >= 1
           && (int) backend.currentPresetIndex == snapshot.index
           && backend.getPresetName (snapshot.index) == snapshot.name;
}

juce::PopupMenu PresetBarComponent::createPresetMenu()
{
    // The enabled states and the actions share this one snapshot, so an action runs on the preset
    // its item was enabled for.
    const auto snapshot = takeSnapshot();
    const auto anyCapability = backend.canSaveAs() || backend.canModify() || backend.canDelete();
    const juce::Component::SafePointer<PresetBarComponent> safeBar (this);

    // Binds a member function to copies of the safe pointer and the snapshot, because the menu
    // returns before an item is chosen.
    const auto action = [safeBar, snapshot] (void (PresetBarComponent::*run) (const Snapshot&)) {
        return [safeBar, snapshot, run] {
            if (auto* bar = safeBar.getComponent())
                (bar->*run) (snapshot);
        };
    };

    juce::PopupMenu menu;
    menu.setLookAndFeel (snapshot.lookAndFeel.get());

    const auto add = [&menu] (const char* text, bool enabled, std::function<void()> run) { menu.addItem (juce::translate (text), enabled, false, std::move (run)); };

    // Delete and Rename need an unmodified user preset, Save a modified one. Given a backend with
    // every capability, a modified factory preset offers just Revert changes and Save as, while an
    // unmodified factory preset offers none of these actions.
    add ("Delete", ! snapshot.modified && snapshot.isUser && backend.canDelete(), action (&PresetBarComponent::runDelete));
    add ("Rename...", ! snapshot.modified && snapshot.isUser && backend.canModify(), action (&PresetBarComponent::runRename));
    add ("Revert changes", snapshot.modified && snapshot.index != 0, action (&PresetBarComponent::runRevert));
    add ("Save", snapshot.modified && snapshot.isUser && snapshot.index != 0 && backend.canModify(), action (&PresetBarComponent::runSave));
    add ("Save as...", backend.canSaveAs() && (snapshot.modified || snapshot.index == 0), action (&PresetBarComponent::runSaveAs));
    menu.addSeparator();

    add ("Open user presets folder", anyCapability && parts.userPresetFolder.isNotEmpty(), [safeBar] {
        if (auto* bar = safeBar.getComponent())
            if (bar->dialogs != nullptr)
                bar->dialogs->reveal (juce::File (bar->parts.userPresetFolder));
    });

    add ("Reload user presets", anyCapability && parts.reloadUserPresets != nullptr, [safeBar] {
        if (auto* bar = safeBar.getComponent())
            if (bar->parts.reloadUserPresets)
                bar->parts.reloadUserPresets();
    });

    return menu;
}

void PresetBarComponent::showPresetMenu()
{
    auto options = juce::PopupMenu::Options()
                       .withMaximumNumColumns (1)
                       .withStandardItemHeight (24);

    if (menuButton != nullptr)
        options = options.withTargetComponent (menuButton.get()).withMinimumWidth (menuButton->getWidth());

    const juce::Component::SafePointer<PresetBarComponent> safeBar (this);
    // Set before the menu opens and cleared by its callback, also when nothing was chosen. The
    // destructor relies on it to know whether an open menu belongs to this bar.
    menuShowing = true;
    // The result number is not needed, since each item runs its own function.
    createPresetMenu().showMenuAsync (options.withDeletionCheck (*this), [safeBar] (int) {
        if (auto* bar = safeBar.getComponent())
            bar->menuShowing = false;
    });
}

//==============================================================================
void PresetBarComponent::showDialog (const PresetDialog& dialog, const Snapshot& snapshot,
                                     std::function<void (PresetBarComponent&, int, const juce::String&)> onClose)
{
    if (dialogs == nullptr)
        return;

    const juce::Component::SafePointer<PresetBarComponent> safeBar (this);

    // The look and feel comes from a weak reference and is null if it was deleted since the
    // snapshot.
    dialogs->show (dialog, snapshot.lookAndFeel.get(), [safeBar, onClose] (int result, const juce::String& text) {
        if (auto* bar = safeBar.getComponent())
            if (onClose)
                onClose (*bar, result, text);
    });
}

void PresetBarComponent::showPresetMessage (juce::MessageBoxIconType icon, const juce::String& title,
                                            const juce::String& message, const Snapshot& snapshot)
{
    PresetDialog dialog;
    dialog.icon = icon;
    dialog.title = title;
    dialog.message = message;
    dialog.buttons = { { juce::translate ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey) } };
    showDialog (dialog, snapshot, nullptr);
}

void PresetBarComponent::askForName (const Snapshot& snapshot, const juce::String& editorName,
                                     std::function<void (PresetBarComponent&, const juce::String&)> onOk)
{
    PresetDialog dialog;
    dialog.title = juce::translate ("SET PRESET NAME");
    dialog.message = snapshot.helpLine;
    dialog.textEditorName = editorName;
    dialog.textEditorText = snapshot.name;
    dialog.buttons = { { juce::translate ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey) },
                       { juce::translate ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey) } };

    // Cancel and a dismissed window both give 0 and end the action. The text is passed on as
    // typed, even when empty.
    showDialog (dialog, snapshot, [onOk] (PresetBarComponent& bar, int result, const juce::String& text) {
        if (result == 1)
            onOk (bar, text);
    });
}

void PresetBarComponent::runDelete (const Snapshot& snapshot)
{
    PresetDialog dialog;
    dialog.icon = juce::MessageBoxIconType::QuestionIcon;
    dialog.title = juce::translate ("DELETE");
    dialog.message = juce::translate ("Delete current preset?");
    dialog.buttons = { { juce::translate ("Yes"), 1, juce::KeyPress (juce::KeyPress::returnKey) },
                       { juce::translate ("No"), 0, juce::KeyPress (juce::KeyPress::escapeKey) } };

    showDialog (dialog, snapshot, [snapshot] (PresetBarComponent& bar, int result, const juce::String&) {
        if (result != 1)
            return;

        // The check runs after the answer, not before the question, because the list can change
        // while the window is open. If it fails, the backend is not called.
        if (! bar.stillNamesTheSnapshot (snapshot) || ! bar.backend.deletePreset (snapshot.index))
        {
            bar.showPresetMessage (juce::MessageBoxIconType::WarningIcon, juce::translate ("ERROR"),
                                   juce::translate ("Failed to delete current preset!"), snapshot);
            return;
        }

        // The message uses the snapshot's name, since the number no longer stands for the deleted
        // preset.
        bar.showPresetMessage (juce::MessageBoxIconType::NoIcon, juce::translate ("SUCCESS"),
                               juce::translate ("Deleted preset... $PRESET_NAME").replace ("$PRESET_NAME", snapshot.name),
                               snapshot);
    });
}

void PresetBarComponent::runRename (const Snapshot& snapshot)
{
    // Success shows no message of its own; only a failure is reported.
    askForName (snapshot, "RenameDialogTextEditor", [snapshot] (PresetBarComponent& bar, const juce::String& typedName) {
        if (! bar.stillNamesTheSnapshot (snapshot) || ! bar.backend.renamePreset (snapshot.index, typedName))
            bar.showPresetMessage (juce::MessageBoxIconType::WarningIcon, juce::translate ("ERROR"),
                                   juce::translate ("Failed to rename preset!"), snapshot);
    });
}

void PresetBarComponent::runSaveAs (const Snapshot& snapshot)
{
    askForName (snapshot, "SaveAsDialogTextEditor", [snapshot] (PresetBarComponent& bar, const juce::String& typedName) { bar.saveAsTypedName (snapshot, typedName); });
}

// Asks before overwriting when a preset already has exactly this full name, category included. The
// comparison is case-sensitive.
void PresetBarComponent::saveAsTypedName (const Snapshot& snapshot, const juce::String& typedName)
{
    const auto numPresets = backend.getNumPresets();
    auto exists = false;

    for (int i = 1; i <= numPresets && ! exists; ++i)
        exists = backend.getPresetName (i) == typedName;

    if (! exists)
    {
        finishSaveAs (snapshot, typedName, false);
        return;
    }

    PresetDialog dialog;
    dialog.icon = juce::MessageBoxIconType::QuestionIcon;
    dialog.title = juce::translate ("PRESET EXISTS");
    dialog.message = juce::translate ("Overwrite existing preset?");
    // No needs a result of its own, because 0 also stands for a dismissed window, which must not
    // save.
    dialog.buttons = { { juce::translate ("Yes"), 1, juce::KeyPress (juce::KeyPress::returnKey) },
                       { juce::translate ("No"), 2, {} },
                       { juce::translate ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey) } };

    showDialog (dialog, snapshot, [snapshot, typedName] (PresetBarComponent& bar, int result, const juce::String&) {
        // Cancel ends the action; No still tries without overwriting.
        if (result != 0)
            bar.finishSaveAs (snapshot, typedName, result == 1);
    });
}

// The backend receives only the name and the overwrite flag; the snapshot merely supplies the look
// and feel for the messages.
void PresetBarComponent::finishSaveAs (const Snapshot& snapshot, const juce::String& typedName, bool overwrite)
{
    const auto number = backend.saveAs (typedName, overwrite);

    // Preset numbers start at 1, so anything lower means that nothing was saved.
    if (number < 1)
    {
        showPresetMessage (juce::MessageBoxIconType::WarningIcon, juce::translate ("ERROR"),
                           juce::translate ("Failed to save as new preset!"), snapshot);
        return;
    }

    backend.loadPreset (number);
    // The name is read back by its new number, so the message shows what the backend lists rather
    // than what was typed.
    showPresetMessage (juce::MessageBoxIconType::NoIcon, juce::translate ("SUCCESS"),
                       juce::translate ("Saved as preset... $PRESET_NAME").replace ("$PRESET_NAME", backend.getPresetName (number)),
                       snapshot);
}

void PresetBarComponent::runSave (const Snapshot& snapshot)
{
    // Saves under the preset's own name without asking. The snapshot check keeps a changed list
    // from directing the save at another preset.
    if (! stillNamesTheSnapshot (snapshot) || ! backend.overwritePreset (snapshot.index, snapshot.name))
        showPresetMessage (juce::MessageBoxIconType::WarningIcon, juce::translate ("ERROR"),
                           juce::translate ("Failed to save preset!"), snapshot);
}

// Reverting means loading the stored preset again, which replaces the changes.
void PresetBarComponent::runRevert (const Snapshot& snapshot)
{
    // A number that now names another preset would load the wrong one.
    if (backend.getPresetName (snapshot.index) != snapshot.name || ! backend.loadPreset (snapshot.index))
        showPresetMessage (juce::MessageBoxIconType::WarningIcon, juce::translate ("ERROR"),
                           juce::translate ("Failed to revert changes!"), snapshot);
}
