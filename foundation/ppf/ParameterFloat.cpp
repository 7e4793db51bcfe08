#include "foundation/ppf/ParameterFloat.h"

#include "foundation/ppf/FrameworkMessages.h"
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
// juce::Value view of a Float parameter. Writes form one change gesture that ends 500 ms after
// the last write. Lives on the message thread.
class ParameterFloat::ParameterFloatValueSource final : public juce::Value::ValueSource,
                                                        private ParameterFloat::Listener,
                                                        private juce::Timer
{
public:
    explicit ParameterFloatValueSource (ParameterFloat& p)
        : parameter (p)
    {
        parameter.addAsyncListener (this, true);
    }

    ~ParameterFloatValueSource() override
    {
        if (gestureOpen)
            parameter.endChangeGesture();

        parameter.removeAsyncListener (this);
        stopTimer();
    }

    juce::var getValue() const override
    {
        return (double) parameter.getValue();
    }

    void setValue (const juce::var& newValue) override
    {
        const auto v = (float) newValue;

        if (std::isnan (v) || v == parameter.getValue())
            return;

        if (! gestureOpen)
        {
            gestureOpen = true;
            parameter.beginChangeGesture();
        }

        parameter.setValue (v);
        startTimer (500);
    }

private:
    void timerCallback() override
    {
        stopTimer();

        if (gestureOpen)
        {
            gestureOpen = false;
            parameter.endChangeGesture();
        }
    }

    void parameterChanged (juce::StringRef, float) override
    {
        sendChangeMessage (true);
    }

    bool gestureOpen = false;
    ParameterFloat& parameter;
};

//==============================================================================
ParameterFloat::ParameterFloat (const ParameterFloatDef& def)
    : NotifyingParameter (def.name, def.paramID),
      definition (def)
{
}

ParameterFloat::~ParameterFloat() = default;

int ParameterFloat::getPersistence() const
{
    return definition.persistence.get();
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
    if (! isSavedInState())
        return nullptr;

    auto element = std::make_unique<juce::XmlElement> ("param_" + getParamID());
    element->setAttribute ("val", (double) getValue());
    return element;
}

void ParameterFloat::restore (const juce::XmlElement& stateElement, WarningsAndErrors& warnings)
{
    const auto* child = stateElement.getChildByName ("param_" + getParamID());

    if (child == nullptr)
    {
        if (! isRestoredFromState())
            return;

        resetToDefault();
        warnings.add ({ WarningsAndErrors::valueMissing, getName(), getParamID(),
                        juce::translate (FrameworkMessages::noDataResetToDefault)
                            + "'" + numberText (getValue()) + "'." });
        return;
    }

    const auto readValue = (float) child->getDoubleAttribute ("val", std::numeric_limits<double>::quiet_NaN());

    if (std::isnan (readValue))
    {
        resetToDefault();
        warnings.add ({ WarningsAndErrors::valueMissing, getName(), getParamID(),
                        juce::translate (FrameworkMessages::incompatibleDataResetToDefault)
                            + "'" + numberText (getValue()) + "'." });
        return;
    }

    setValue (readValue);

    if (readValue < definition.rangeStart.get() || readValue > definition.rangeEnd.get())
        warnings.add ({ WarningsAndErrors::valueAdjusted, getName(), getParamID(),
                        juce::translate (FrameworkMessages::valueClipped)
                            + "('" + numberText (readValue) + "' -> '" + numberText (getValue()) + "')." });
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

    if (value.exchange (clamped, std::memory_order_relaxed) == clamped)
        return;

    notifyValueChanged (clamped);
}

//==============================================================================
ParameterFloatAutomatable::ParameterFloatAutomatable (const ParameterFloatDef& def, const HostParameterSink& sink)
    : ParameterFloat (def)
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
                          .withValueFromStringFunction ([textToValue, hostCell, defaultValue] (const juce::String& text)
                                                        {
                                                            const auto v = textToValue (text);

                                                            if (! std::isnan (v))
                                                                return v;

                                                            const auto* host = hostCell->load();
                                                            return host != nullptr ? host->get() : defaultValue;
                                                        });

    auto host = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { def.paramID, 1 },
                                                             def.name,
                                                             def.getNormalisableRange(),
                                                             defaultValue,
                                                             attributes);
    auto* rawHost = host.get();

    sink (std::move (host));

    hostParameter = rawHost;
    hostCell->store (rawHost);
    hostParameter->addListener (this);
    value.store (hostParameter->get(), std::memory_order_relaxed);
}

ParameterFloatAutomatable::~ParameterFloatAutomatable()
{
    hostParameter->removeListener (this);
}

const juce::NormalisableRange<float>& ParameterFloatAutomatable::getNormalisableRange() const
{
    return hostParameter->getNormalisableRange();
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
    juce::AudioProcessorParameter& host = *hostParameter;

    if (value.exchange (snapped, std::memory_order_relaxed) == snapped)
    {
        // The kept value is already this one, but the host parameter may hold another (a host
        // edit whose echo has not arrived yet): after a restore the host must read this value.
        if (hostParameter->get() != hostParameter->convertFrom0to1 (normalised))
        {
            host.setValue (normalised);
            host.sendValueChangedMessageToListeners (normalised);
        }

        return;
    }

    host.setValue (normalised);
    notifyValueChanged (snapped);
    host.sendValueChangedMessageToListeners (normalised);
}

void ParameterFloatAutomatable::parameterValueChanged (int, float newNormalisedValue)
{
    const auto range = definition.getNormalisableRange();
    const auto current = value.load (std::memory_order_relaxed);

    if (std::isnan (newNormalisedValue))
    {
        // Put the host parameter back to the value this parameter keeps.
        static_cast<juce::AudioProcessorParameter&> (*hostParameter).setValue (range.convertTo0to1 (current));
        return;
    }

    if (range.convertTo0to1 (current) == newNormalisedValue)
        return;

    const auto newValue = range.snapToLegalValue (range.convertFrom0to1 (newNormalisedValue));

    if (std::isnan (newValue) || value.exchange (newValue, std::memory_order_relaxed) == newValue)
        return;

    notifyValueChanged (newValue);
}

void ParameterFloatAutomatable::hostGestureBegan()
{
    hostParameter->beginChangeGesture();
}

void ParameterFloatAutomatable::hostGestureEnded()
{
    hostParameter->endChangeGesture();
}

} // namespace ppf
