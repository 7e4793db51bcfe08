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
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits.constrainedWithin (allowedArea),
                                                   isStretchingTop, isStretchingLeft, isStretchingBottom,
                                                   isStretchingRight);
}
