/*
 * Keeps a row of buttons in step with one Value. A click writes the button's option index there,
 * and JUCE reports the change later, through valueChanged, which sets the toggle states. Buttons
 * and option indices are parallel lists, so both must grow together.
 */
#include "ToggleButtonGroup.h"

ToggleButtonGroup::ToggleButtonGroup()
    : selectedIndex (juce::var (-1))
{
    selectedIndex.addListener (this);
}

ToggleButtonGroup::~ToggleButtonGroup()
{
    selectedIndex.removeListener (this);
    // The last added first.
    while (! buttons.isEmpty())
        buttons.removeLast();
}

void ToggleButtonGroup::addButton (juce::Button* button)
{
    addButton (button, buttons.size());
}

void ToggleButtonGroup::addButton (juce::Button* button, int optionIndex)
{
    jassert (button != nullptr);
    button->onClick = [this, optionIndex] { selectedIndex.setValue (optionIndex); };
    addAndMakeVisible (button);
    buttons.add (button);
    optionIndices.add (optionIndex);
    layoutButtons();
    // Adding a button changes no Value and so brings no notification; this direct call shows the
    // current selection on the new button.
    valueChanged (selectedIndex);
}

juce::Button* ToggleButtonGroup::getButton (int index) const
{
    return juce::isPositiveAndBelow (index, buttons.size()) ? buttons[index] : nullptr;
}

float ToggleButtonGroup::textWidthOf (juce::Button& button, int height) const
{
    auto& lf = button.getLookAndFeel();
    if (auto* textButton = dynamic_cast<juce::TextButton*> (&button))
        return lf.getTextButtonFont (*textButton, height).getStringWidthFloat (button.getButtonText());

    juce::TextButton standIn { juce::String() };
    standIn.setButtonText (button.getButtonText());
    return lf.getTextButtonFont (standIn, height).getStringWidthFloat (button.getButtonText());
}

void ToggleButtonGroup::layoutButtons()
{
    const int n = buttons.size();
    if (n == 0)
        return;

    const int height = getHeight();
    juce::Array<float> widths;
    float total = 0.0f;
    for (auto* b : buttons)
    {
        const auto w = juce::jmax (5.0f, textWidthOf (*b, height));
        widths.add (w);
        total += w;
    }

    // Texts 40 and 60 wide in a group of 204 with spacing 2 leave 102, so 51 each: widths 91 and
    // 111. It turns negative when the texts don't fit, which narrows the buttons.
    const float extra = ((float) getWidth() - (float) ((n - 1) * spacing) - total) / (float) n;
    int x = 0;
    for (int i = 0; i < n; ++i)
    {
        const int w = juce::roundToInt (widths[i] + extra);
        buttons[i]->setBounds (x, 0, w, height);
        x += spacing + w;
    }
}

void ToggleButtonGroup::resized()
{
    layoutButtons();
}

void ToggleButtonGroup::valueChanged (juce::Value&)
{
    for (int i = 0; i < buttons.size(); ++i)
    {
        const int selected = (int) selectedIndex.getValue();
        // The initial -1 matches no index counted from 0, so such a group starts with no button
        // on.
        buttons[i]->setToggleState (optionIndices[i] == selected, juce::dontSendNotification);
    }
}
