#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The translucent cover over the analyzer and the controls while bypassed; it takes their clicks.
class BypassOverlay : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;
};
