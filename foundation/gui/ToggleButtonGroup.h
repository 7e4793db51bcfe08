#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A row of buttons acting as radio buttons for one int Value, the selected option's index. A click
// writes the index; only a notification of the Value switches the buttons' toggle states.
class ToggleButtonGroup : public juce::Component,
                          private juce::Value::Listener,
                          public juce::SettableTooltipClient
{
public:
    ToggleButtonGroup();
    ~ToggleButtonGroup() override;

    // Takes ownership of a non-null button; it stands for the next index.
    void addButton (juce::Button* button);
    // The same for a button that stands for the given option, whatever the buttons before it
    // stand for (a caller may have made none for some options).
    void addButton (juce::Button* button, int optionIndex);
    juce::Button* getButton (int index) const;
    int getNumButtons() const noexcept { return buttons.size(); }

    // One row: each button as wide as its text plus an equal share of what is left.
    void layoutButtons();

    void resized() override;

    juce::Value selectedIndex;
    int spacing = 2;
    int layoutMode = 1;

private:
    void valueChanged (juce::Value&) override;
    float textWidthOf (juce::Button& button, int height) const;

    juce::OwnedArray<juce::Button> buttons;
    juce::Array<int> optionIndices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleButtonGroup)
};
