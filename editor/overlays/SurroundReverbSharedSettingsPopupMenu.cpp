/*
 * Builds the settings menu from custom rows. The checkbox and the mode buttons refer to the same
 * juce::Value as the settings tree, so a click writes the setting directly and a change made
 * elsewhere shows in the row, with no callbacks between them. The tutorial row instead calls the
 * function it was given. Each row asks for a fixed height and splits its width between a label on
 * the left and its control on the right.
 */
#include "editor/overlays/SurroundReverbSharedSettingsPopupMenu.h"

namespace
{
constexpr int rowHeight = 24;

// Leaves a border of one pixel on each side and never returns a negative size.
juce::Rectangle<int> innerArea (const juce::Component& c)
{
    auto b = c.getLocalBounds();
    return { b.getX() + 1, b.getY() + 1, std::max (0, b.getWidth() - 2), std::max (0, b.getHeight() - 2) };
}
} // namespace

SurroundReverbSharedSettingsPopupMenu::ButtonItem::ButtonItem (const juce::String& labelText, const juce::String& buttonText,
                                                               std::function<void()> onClick, float buttonWidthProportion)
    : proportion (buttonWidthProportion)
{
    label.setText (labelText, juce::dontSendNotification);
    button.setButtonText (buttonText);
    button.onClick = std::move (onClick);
    addAndMakeVisible (label);
    addAndMakeVisible (button);
}

void SurroundReverbSharedSettingsPopupMenu::ButtonItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    // Asks for no width of its own, so the menu decides it.
    idealWidth = 0;
    idealHeight = rowHeight;
}

void SurroundReverbSharedSettingsPopupMenu::ButtonItem::resized()
{
    auto area = innerArea (*this);
    // A proportion of 1 gives the button the whole row and leaves the label with no width, as the
    // tutorial row does with its empty label.
    button.setBounds (area.removeFromRight (std::min (area.getWidth(), (int) ((float) area.getWidth() * proportion))));
    label.setBounds (area);
}

SurroundReverbSharedSettingsPopupMenu::CheckboxItem::CheckboxItem (const juce::String& text, const juce::Value& value)
{
    label.setText (text, juce::dontSendNotification);
    addAndMakeVisible (label);
    addAndMakeVisible (toggle);
    // The toggle drops its own state and takes over the setting's value, including its present
    // state.
    toggle.getToggleStateValue().referTo (value);
}

void SurroundReverbSharedSettingsPopupMenu::CheckboxItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 0;
    idealHeight = rowHeight;
}

void SurroundReverbSharedSettingsPopupMenu::CheckboxItem::resized()
{
    auto area = innerArea (*this);
    // A square at the right end, as wide as the row is high: 22 pixels in a row of 24.
    toggle.setBounds (area.removeFromRight (std::min (area.getWidth(), area.getHeight())));
    label.setBounds (area);
}

SurroundReverbSharedSettingsPopupMenu::LabelModeItem::LabelModeItem (const juce::Value& labelMode)
{
    label.setText (TRANS ("Labels"), juce::dontSendNotification);
    // The buttons' indices are the modes they select.
    static_assert (LabelMode::dynamic == 0 && LabelMode::value == 1);
    group.addButton (new juce::TextButton (TRANS ("Dynamic")));
    group.addButton (new juce::TextButton (TRANS ("Value")));
    group.spacing = -1;
    group.layoutButtons();
    group.selectedIndex.referTo (labelMode);
    addAndMakeVisible (label);
    addAndMakeVisible (group);
}

void SurroundReverbSharedSettingsPopupMenu::LabelModeItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 0;
    idealHeight = rowHeight;
}

void SurroundReverbSharedSettingsPopupMenu::LabelModeItem::resized()
{
    const auto area = innerArea (*this);
    // Both shares are cut to whole pixels: of 198, the group takes the last 118 and the label the
    // first 79, so one pixel between them stays free.
    const int groupWidth = std::min (area.getWidth(), (int) ((float) area.getWidth() * 0.6f));
    group.setBounds (area.withTrimmedLeft (area.getWidth() - groupWidth));
    label.setBounds (area.withWidth ((int) ((float) area.getWidth() * 0.4f)));
}

SurroundReverbSharedSettingsPopupMenu::SurroundReverbSharedSettingsPopupMenu (
    const std::shared_ptr<TzSurroundReverbSharedSettings>& settings, const std::function<void()>& onShowTutorial)
{
    // A ValueTree is a handle to shared data, so the values taken from this copy still write to
    // the settings. Passing nullptr as the undo manager makes those changes not undoable.
    auto tree = settings->getValueTree();
    auto tooltips = tree.getPropertyAsValue (settings->tooltipsEnabled, nullptr);
    auto labelMode = tree.getPropertyAsValue (settings->labelMode, nullptr);

    // Item IDs must not be 0, which JUCE returns for a dismissed menu. The last argument gives the
    // row a title for screen readers.
    addCustomItem (2, std::make_unique<CheckboxItem> (TRANS ("Tooltips"), tooltips), nullptr, TRANS ("Tooltips"));
    addCustomItem (3, std::make_unique<LabelModeItem> (labelMode), nullptr, TRANS ("Labels"));
    addCustomItem (4,
                   std::make_unique<ButtonItem> (juce::String(), TRANS ("Show interactive tutorial"), onShowTutorial, 1.0f),
                   nullptr, TRANS ("Show interactive tutorial"));
}
