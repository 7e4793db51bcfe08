#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drags a component relative to where the mouse went down, like juce::ComponentDragger, but forgets
// the part of a movement that the constrainer refused: turning back from a limit moves at once.
class ConstrainedComponentDragger
{
public:
    ConstrainedComponentDragger() = default;
    virtual ~ConstrainedComponentDragger() = default;

    virtual void startDraggingComponent (juce::Component* component, const juce::MouseEvent& e);
    virtual void dragComponent (juce::Component* component, const juce::MouseEvent& e,
                                juce::ComponentBoundsConstrainer* constrainer);

    juce::Point<int> getMouseDownWithinTarget() const noexcept { return mouseDownWithinTarget; }

private:
    juce::Point<int> mouseDownWithinTarget;
};
