#include "foundation/ppf/ParameterBool.h"

#include "foundation/ppf/FrameworkMessages.h"
#include "foundation/ppf/ParameterValueSource.h"
#include "foundation/ppf/WarningsAndErrors.h"

namespace ppf
{
namespace
{
juce::String boolText (bool value)
{
    return value ? "true" : "false";
}
} // namespace

//==============================================================================
// juce::Value view of a Bool parameter. Ints above 0 and doubles above 0.5 mean true; other
// kinds of var (a bool among them) are ignored.
class ParameterBool::ParameterBoolValueSource final : public ParameterValueSource<ParameterBool>
{
public:
    using ParameterValueSource::ParameterValueSource;

    juce::var getValue() const override
    {
        return parameter.getValue();
    }

    void setValue (const juce::var& newValue) override
    {
        bool b = false;

        if (newValue.isInt() || newValue.isInt64())
            b = (int) newValue > 0;
        else if (newValue.isDouble())
            b = (double) newValue > 0.5;
        else
            return;

        if (b == parameter.getValue())
            return;

        change ([this, b] { parameter.setValue (b); });
    }

private:
    void parameterChanged (juce::StringRef, bool) override { sendChangeMessage (true); }
};

//==============================================================================
ParameterBool::ParameterBool (const ParameterBoolDef& def)
    : ParameterKind (def)
{
}

void ParameterBool::resetToDefault()
{
    setValue (definition.getDefaultValue());
}

float ParameterBool::getNormalisedDefaultValue() const
{
    return definition.getDefaultValue() ? 1.0f : 0.0f;
}

juce::Value ParameterBool::getAsValue()
{
    return juce::Value (new ParameterBoolValueSource (*this));
}

float ParameterBool::getNormalisedValue() const
{
    return getValue() ? 1.0f : 0.0f;
}

void ParameterBool::setNormalisedValue (float normalisedValue)
{
    // NaN gives false.
    setValue (normalisedValue >= 0.5f);
}

juce::String ParameterBool::getCurrentValueAsText (int maximumLength) const
{
    return definition.boolToText (getValue(), maximumLength);
}

juce::String ParameterBool::getTextForNormalisedValue (float normalisedValue, int maximumLength) const
{
    return definition.boolToText (normalisedValue >= 0.5f, maximumLength);
}

float ParameterBool::getNormalisedValueForText (const juce::String& text) const
{
    return definition.textToBool (text) ? 1.0f : 0.0f;
}

std::unique_ptr<juce::XmlElement> ParameterBool::createXml (WarningsAndErrors&) const
{
    auto element = createStateElement();

    if (element != nullptr)
        element->setAttribute ("val", boolText (getValue()));

    return element;
}

void ParameterBool::restore (const juce::XmlElement& stateElement, WarningsAndErrors& warnings)
{
    const auto* element = findStateElement (stateElement, warnings);

    if (element == nullptr)
        return;

    // Only the exact words: "True" or "1" are not a saved bool.
    const auto text = element->getStringAttribute ("val", "invalid").trim();

    if (text == "true" || text == "false")
        setValue (text == "true");
    else
        resetForIncompatibleData (warnings);
}

juce::String ParameterBool::getValueTextForEntries() const
{
    return boolText (getValue());
}

Parameter& ParameterBool::assign (bool newValue)
{
    setValue (newValue);
    return *this;
}

void ParameterBool::callParameterChanged (Listener& listener, bool newValue)
{
    listener.parameterChanged (getParamID(), newValue);
}

//==============================================================================
ParameterBoolNonAutomatable::ParameterBoolNonAutomatable (const ParameterBoolDef& def)
    : ParameterBool (def),
      value (def.getDefaultValue())
{
}

void ParameterBoolNonAutomatable::setValue (bool newValue)
{
    // Every set notifies, also an unchanged value: the Automatable variant hears only changes,
    // through its host parameter.
    value.store (newValue, std::memory_order_relaxed);
    notifyValueChanged (newValue);
}

//==============================================================================
ParameterBoolAutomatable::ParameterBoolAutomatable (const ParameterBoolDef& def, const HostParameterSink& sink)
    : AutomatableParameter (def)
{
    const auto textToBool = def.textToBool;

    auto attributes = juce::AudioParameterBoolAttributes()
                          .withLabel ({})
                          .withStringFromValueFunction (def.boolToText)
                          .withValueFromStringFunction ([textToBool] (const juce::String& text) { return textToBool (text); });

    attach (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { def.paramID, 1 },
                                                        def.name,
                                                        def.getDefaultValue(),
                                                        attributes),
            sink);
    lastValue.store (host().getValue() >= 0.5f, std::memory_order_relaxed);
}

void ParameterBoolAutomatable::setValue (bool newValue)
{
    const auto normalised = newValue ? 1.0f : 0.0f;

    // A host may leave any value between 0 and 1 (0.65 reads as true): the host parameter is set
    // whenever it does not hold exactly 0 or 1 for this value, so that after a restore the host
    // reads what was restored. Listeners still hear only changes of the bool.
    if (newValue == lastValue.load (std::memory_order_relaxed) && host().getValue() == normalised)
        return;

    host().setValue (normalised);
    host().sendValueChangedMessageToListeners (normalised);
}

void ParameterBoolAutomatable::parameterValueChanged (int, float newValue)
{
    // NaN reads as false, as juce::AudioParameterBool reads it (a Float puts its host back).
    const bool b = newValue >= 0.5f;

    if (lastValue.exchange (b, std::memory_order_relaxed) == b)
        return;

    notifyValueChanged (b);
}

} // namespace ppf
