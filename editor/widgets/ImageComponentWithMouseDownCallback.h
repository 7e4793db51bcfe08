#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// An image component that runs a callback when pressed.
class ImageComponentWithMouseDownCallback : public juce::ImageComponent
{
public:
    using juce::ImageComponent::ImageComponent;

    void mouseDown (const juce::MouseEvent&) override;

    std::function<void()> onMouseDown = [] {};
};
