#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A tooltip window that shows tips only while its value (the "tooltipsEnabled" setting) is true.
class ValueDrivenToolTipWindow : public juce::TooltipWindow
{
public:
    ValueDrivenToolTipWindow (juce::Component* parent, const juce::Value& enabled);

    juce::String getTipFor (juce::Component& component) override;

private:
    juce::Value enabled;
};
