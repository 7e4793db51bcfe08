/*
 * Confines a component by shrinking the limits that the base constrainer works with; the base
 * class still does the checking of size and position.
 */
#include "ExtendedBoundsConstrainer.h"

ExtendedBoundsConstrainer::ExtendedBoundsConstrainer (juce::Rectangle<int> allowedAreaInParent)
    : allowedArea (allowedAreaInParent)
{
}

ExtendedBoundsConstrainer::~ExtendedBoundsConstrainer() = default;

void ExtendedBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                             const juce::Rectangle<int>& limits, bool isStretchingTop,
                                             bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    // The limits moved inside the allowed area (Rectangle::constrainedWithin, written out so that an
    // area narrower than the limits needs no special case).
    const auto& a = allowedArea;
    // With an area at x 10, 100 wide, limits at x 50 and 80 wide move to jmin (10 + 20, 50) = 30.
    // Limits wider than the area get x 10, since jmax turns the negative slack into 0.
    const int x = limits.getX() < a.getX() ? a.getX() : juce::jmin (a.getX() + juce::jmax (0, a.getWidth() - limits.getWidth()), limits.getX());
    const int y = limits.getY() < a.getY() ? a.getY() : juce::jmin (a.getY() + juce::jmax (0, a.getHeight() - limits.getHeight()), limits.getY());
    // The sizes are cut as well, so the result does not reach outside the area.
    const juce::Rectangle<int> confined (x, y, juce::jmin (limits.getWidth(), a.getWidth()),
                                         juce::jmin (limits.getHeight(), a.getHeight()));
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, confined,
                                                   isStretchingTop, isStretchingLeft, isStretchingBottom,
                                                   isStretchingRight);
}
