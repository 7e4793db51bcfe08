#pragma once

#include "foundation/ppf/Parameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace ppf
{
// A toggle button whose state is a parameter's lock flag: a locked parameter keeps its value
// when a preset is loaded.
template <typename ButtonType>
class ParameterLockButton : public ButtonType
{
public:
    template <typename... ButtonArgs>
    explicit ParameterLockButton (ButtonArgs&&... buttonArgs)
        : ButtonType (std::forward<ButtonArgs> (buttonArgs)...)
    {
    }

    // The button and the parameter then share one lock value; without a parameter the button
    // stays unbound.
    void attachToParameter (Parameter* parameter)
    {
        if (parameter == nullptr)
            return;

        this->setClickingTogglesState (true);
        this->getToggleStateValue().referTo (parameter->getLockValue());
        this->setTooltip (juce::translate ("Lock <parameterName> during preset changes")
                              .replace ("<parameterName>", parameter->getName()));
    }
};

} // namespace ppf
