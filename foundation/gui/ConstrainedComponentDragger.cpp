/*
 * Moves a component with the mouse by holding one grab point in the component's own coordinates,
 * set at mouse-down and corrected after a drag step, so startDraggingComponent has to run before
 * dragComponent.
 */
#include "ConstrainedComponentDragger.h"

void ConstrainedComponentDragger::startDraggingComponent (juce::Component* component, const juce::MouseEvent& e)
{
    if (component != nullptr)
        mouseDownWithinTarget = e.getEventRelativeTo (component).getMouseDownPosition().roundToInt();
}

void ConstrainedComponentDragger::dragComponent (juce::Component* component, const juce::MouseEvent& e,
                                                 juce::ComponentBoundsConstrainer* constrainer)
{
    if (component == nullptr)
        return;

    // A window may have moved since the event was queued: use where the mouse is now.
    const auto mouse = component->isOnDesktop()
                           ? component->getLocalPoint (nullptr, e.source.getScreenPosition()).roundToInt()
                           : e.getEventRelativeTo (component).getPosition();
    const auto wanted = component->getBounds() + (mouse - mouseDownWithinTarget);

    if (constrainer != nullptr)
        constrainer->setBoundsForComponent (component, wanted, false, false, false, false);
    else
        component->setBounds (wanted);

    // With the grab at x 10, a mouse at x 30 asks for +20. If only +5 is granted, the grab becomes
    // 10 + 15 = 25.
    mouseDownWithinTarget -= component->getPosition() - wanted.getPosition();
}
