#include "foundation/ppf/ParameterFloat.h"

#include "foundation/ppf/FrameworkMessages.h"
#include "foundation/NumberText.h"
#include "foundation/ppf/ParameterValueSource.h"
#include "foundation/ppf/WarningsAndErrors.h"

#include <cmath>

namespace ppf
{
namespace
{
juce::String numberText (double value)
{
    return juce::String (value, 0);
}
} // namespace

//==============================================================================
// juce::Value view of a Float parameter: the value as a double.
class ParameterFloat::ParameterFloatValueSource final : public ParameterValueSource<ParameterFloat>
{
public:
    using ParameterValueSource::ParameterValueSource;

    juce::var getValue() const override
    {
        return (double) parameter.getValue();
    }

    // Any var that converts to a number other than the current value.
    void setValue (const juce::var& newValue) override
    {
        const auto v = (float) newValue;

        if (std::isnan (v) || v == parameter.getValue())
            return;

        change ([this, v] { parameter.setValue (v); });
    }

private:
    void parameterChanged (juce::StringRef, float) override { sendChangeMessage (true); }
};

//==============================================================================
ParameterFloat::ParameterFloat (const ParameterFloatDef& def)
    : ParameterKind (def)
{
}

void ParameterFloat::resetToDefault()
{
    setValue (definition.getDefaultValue());
}

float ParameterFloat::getNormalisedDefaultValue() const
{
    return definition.getNormalisableRange().convertTo0to1 (definition.getDefaultValue());
}

juce::Value ParameterFloat::getAsValue()
{
    return juce::Value (new ParameterFloatValueSource (*this));
}

float ParameterFloat::getNormalisedValue() const
{
    return definition.getNormalisableRange().convertTo0to1 (getValue());
}

void ParameterFloat::setNormalisedValue (float normalisedValue)
{
    // NaN has no place in a range, so it is ignored (a Bool reads it as false, a Choice as the
    // default index).
    if (std::isnan (normalisedValue))
        return;

    setValue (definition.getNormalisableRange().convertFrom0to1 (normalisedValue));
}

juce::String ParameterFloat::getCurrentValueAsText (int maximumLength) const
{
    return definition.valueToText (getValue(), maximumLength);
}

juce::String ParameterFloat::getTextForNormalisedValue (float normalisedValue, int maximumLength) const
{
    return definition.valueToText (definition.getNormalisableRange().convertFrom0to1 (normalisedValue), maximumLength);
}

float ParameterFloat::getNormalisedValueForText (const juce::String& text) const
{
    const auto value = definition.textToValue (text);

    // Text that reads as NaN leaves the value as it is.
    if (std::isnan (value))
        return getNormalisedValue();

    return definition.getNormalisableRange().convertTo0to1 (value);
}

std::unique_ptr<juce::XmlElement> ParameterFloat::createXml (WarningsAndErrors&) const
{
    auto element = createStateElement();

    if (element != nullptr)
        element->setAttribute ("val", (double) getValue());

    return element;
}

void ParameterFloat::restore (const juce::XmlElement& stateElement, WarningsAndErrors& warnings)
{
    const auto* element = findStateElement (stateElement, warnings);

    if (element == nullptr)
        return;

    // NaN when the attribute is absent; text that does not start with a number reads as 0.
    const auto readValue = (float) readDoubleAttribute (*element, "val", std::numeric_limits<double>::quiet_NaN());

    if (std::isnan (readValue))
    {
        resetForIncompatibleData (warnings);
        return;
    }

    setValue (readValue);

    if (readValue < definition.rangeStart.get() || readValue > definition.rangeEnd.get())
        addAdjustedEntry (warnings, FrameworkMessages::valueClipped, numberText (readValue));
}

juce::String ParameterFloat::getValueTextForEntries() const
{
    return numberText (getValue());
}

Parameter& ParameterFloat::assign (float newValue)
{
    setValue (newValue);
    return *this;
}

void ParameterFloat::callParameterChanged (Listener& listener, float newValue)
{
    listener.parameterChanged (getParamID(), newValue);
}

//==============================================================================
ParameterFloatNonAutomatable::ParameterFloatNonAutomatable (const ParameterFloatDef& def)
    : ParameterFloat (def),
      value (def.getDefaultValue()),
      minValue (def.getNormalisableRange().start),
      maxValue (juce::jmax (def.getNormalisableRange().end, def.getNormalisableRange().start)),
      range (def.getNormalisableRange())
{
}

void ParameterFloatNonAutomatable::setValue (float newValue)
{
    if (std::isnan (newValue))
        return;

    const auto clamped = newValue < minValue ? minValue : (newValue > maxValue ? maxValue : newValue);

    // Only changes notify, as in the Automatable variant (Bool and Choice without a host notify
    // every set).
    if (value.exchange (clamped, std::memory_order_relaxed) == clamped)
        return;

    notifyValueChanged (clamped);
}

//==============================================================================
ParameterFloatAutomatable::ParameterFloatAutomatable (const ParameterFloatDef& def, const HostParameterSink& sink)
    : AutomatableParameter (def)
{
    // The host parameter outlives this object when its owner keeps it longer, so the text
    // function reaches it through its own cell rather than through this.
    auto hostCell = std::make_shared<std::atomic<juce::AudioParameterFloat*>> (nullptr);

    const auto textToValue = def.textToValue;
    const auto defaultValue = def.getDefaultValue();

    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel ({})
                          .withCategory (juce::AudioProcessorParameter::genericParameter)
                          .withStringFromValueFunction (def.valueToText)
                          .withValueFromStringFunction ([textToValue, hostCell, defaultValue] (const juce::String& text) {
                              const auto v = textToValue (text);

                              if (! std::isnan (v))
                                  return v;

                              const auto* current = hostCell->load();
                              return current != nullptr ? current->get() : defaultValue;
                          });

    attach (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { def.paramID, 1 },
                                                         def.name,
                                                         def.getNormalisableRange(),
                                                         defaultValue,
                                                         attributes),
            sink);
    hostCell->store (hostParameter);
    value.store (hostParameter->get(), std::memory_order_relaxed);
}

void ParameterFloatAutomatable::setValue (float newValue)
{
    if (std::isnan (newValue))
        return;

    const auto& range = hostParameter->getNormalisableRange();
    const auto snapped = range.snapToLegalValue (newValue);

    if (std::isnan (snapped))
        return;

    // The value is kept exactly as given: a trip through the normalised range can move it by a
    // rounding step, which would make a saved and restored state differ from the one saved.
    // The host parameter's own echo of this change is recognised and not converted back.
    const auto normalised = range.convertTo0to1 (snapped);

    if (value.exchange (snapped, std::memory_order_relaxed) == snapped)
    {
        // The kept value is already this one, but the host parameter may hold another (a host
        // edit whose echo has not arrived yet): after a restore the host must read this value.
        if (hostParameter->get() != hostParameter->convertFrom0to1 (normalised))
        {
            host().setValue (normalised);
            host().sendValueChangedMessageToListeners (normalised);
        }

        return;
    }

    host().setValue (normalised);
    notifyValueChanged (snapped);
    host().sendValueChangedMessageToListeners (normalised);
}

void ParameterFloatAutomatable::parameterValueChanged (int, float newNormalisedValue)
{
    const auto range = definition.getNormalisableRange();
    const auto current = value.load (std::memory_order_relaxed);

    if (std::isnan (newNormalisedValue))
    {
        // Put the host parameter back to the value this parameter keeps.
        host().setValue (range.convertTo0to1 (current));
        return;
    }

    if (range.convertTo0to1 (current) == newNormalisedValue)
        return;

    const auto newValue = range.snapToLegalValue (range.convertFrom0to1 (newNormalisedValue));

    if (std::isnan (newValue) || value.exchange (newValue, std::memory_order_relaxed) == newValue)
        return;

    notifyValueChanged (newValue);
}

} // namespace ppf
