#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Confines a component to an area of its parent instead of the whole parent.
class ExtendedBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    explicit ExtendedBoundsConstrainer (juce::Rectangle<int> allowedAreaInParent);
    ~ExtendedBoundsConstrainer() override;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    juce::Rectangle<int> allowedArea;
};
