#pragma once

#include "foundation/ppf/EditGesture.h"

#include <juce_data_structures/juce_data_structures.h>

#include <utility>

namespace ppf
{
// What the juce::Value views of every kind share: a view follows its parameter through the
// parameter's asynchronous list (no initial call), and the writes through it form one change
// gesture. The kind's parameterChanged tells the Value's listeners (sendChangeMessage (true)). Kind is ParameterFloat, ParameterBool or
// ParameterChoice; a view must not outlive its parameter.
template <typename Kind>
class ParameterValueSource : public juce::Value::ValueSource,
                             protected Kind::Listener
{
public:
    explicit ParameterValueSource (Kind& p)
        : parameter (p),
          gesture (p)
    {
        parameter.addAsyncListener (this, true);
    }

    ~ParameterValueSource() override
    {
        gesture.end();
        parameter.removeAsyncListener (this);
    }

protected:
    // Makes a change to the parameter inside this view's gesture.
    template <typename Change>
    void change (Change&& makeChange)
    {
        gesture.edit (std::forward<Change> (makeChange));
    }

    Kind& parameter;

private:
    EditGesture gesture;
};

} // namespace ppf
