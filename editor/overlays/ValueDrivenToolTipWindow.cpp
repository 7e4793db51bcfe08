#include "editor/overlays/ValueDrivenToolTipWindow.h"

ValueDrivenToolTipWindow::ValueDrivenToolTipWindow (juce::Component* parent, const juce::Value& enabledValue)
    : juce::TooltipWindow (parent)
{
    enabled.referTo (enabledValue);
}

juce::String ValueDrivenToolTipWindow::getTipFor (juce::Component& component)
{
    // Read on every request, so a change of the setting applies to the next tip.
    if (! static_cast<bool> (enabled.getValue()))
        return {};

    return juce::TooltipWindow::getTipFor (component);
}
