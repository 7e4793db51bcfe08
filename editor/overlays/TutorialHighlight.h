#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// One lit area of a tutorial step: the union of the components' bounds and the extra area, grown by the margin.
struct TutorialHighlight
{
    std::vector<juce::Component::SafePointer<juce::Component>> components;
    int margin = 0;
    juce::Rectangle<int> extraArea;
};
