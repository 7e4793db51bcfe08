#include "foundation/ppf/ParameterBool.h"

#include "foundation/ppf/FrameworkMessages.h"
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
// kinds of var are ignored. Writes form one gesture that ends 500 ms after the last write.
class ParameterBool::ParameterBoolValueSource final : public juce::Value::ValueSource,
                                                      private ParameterBool::Listener,
                                                      private juce::Timer
{
public:
    explicit ParameterBoolValueSource (ParameterBool& p)
        : parameter (&p)
    {
        parameter->addAsyncListener (this, true);
    }

    ~ParameterBoolValueSource() override
    {
        if (gestureOpen)
            parameter->endChangeGesture();

        parameter->removeAsyncListener (this);
        stopTimer();
    }

    juce::var getValue() const override
    {
        return parameter->getValue();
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

        if (b == parameter->getValue())
            return;

        if (! gestureOpen)
        {
            gestureOpen = true;
            parameter->beginChangeGesture();
        }

        parameter->setValue (b);
        startTimer (500);
    }

private:
    void timerCallback() override
    {
        stopTimer();

        if (gestureOpen)
            parameter->endChangeGesture();

        gestureOpen = false;
    }

    void parameterChanged (juce::StringRef, bool) override
    {
        sendChangeMessage (true);
    }

    bool gestureOpen = false;
    ParameterBool* parameter;
};

//==============================================================================
ParameterBool::ParameterBool (const ParameterBoolDef& def)
    : NotifyingParameter (def.name, def.paramID),
      definition (def)
{
}

ParameterBool::~ParameterBool() = default;

int ParameterBool::getPersistence() const
{
    return definition.persistence.get();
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
    if (! isSavedInState())
        return nullptr;

    auto element = std::make_unique<juce::XmlElement> ("param_" + getParamID());
    element->setAttribute ("val", boolText (getValue()));
    return element;
}

void ParameterBool::restore (const juce::XmlElement& stateElement, WarningsAndErrors& warnings)
{
    const auto* child = stateElement.getChildByName ("param_" + getParamID());

    if (child == nullptr)
    {
        if (! isRestoredFromState())
            return;

        resetToDefault();
        warnings.add ({ WarningsAndErrors::valueMissing, getName(), getParamID(),
                        juce::translate (FrameworkMessages::noDataResetToDefault)
                            + "'" + boolText (getValue()) + "'" + juce::translate (".") });
        return;
    }

    const auto text = child->getStringAttribute ("val", "invalid").trim();

    if (text == "true" || text == "false")
    {
        setValue (text == "true");
        return;
    }

    resetToDefault();
    warnings.add ({ WarningsAndErrors::valueMissing, getName(), getParamID(),
                    juce::translate (FrameworkMessages::incompatibleDataResetToDefault)
                        + "'" + boolText (getValue()) + "'" + juce::translate (".") });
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
    value.store (newValue, std::memory_order_relaxed);
    notifyValueChanged (newValue);
}

//==============================================================================
ParameterBoolAutomatable::ParameterBoolAutomatable (const ParameterBoolDef& def, const HostParameterSink& sink)
    : ParameterBool (def)
{
    const auto textToBool = def.textToBool;

    auto attributes = juce::AudioParameterBoolAttributes()
                          .withLabel ({})
                          .withStringFromValueFunction (def.boolToText)
                          .withValueFromStringFunction ([textToBool] (const juce::String& text) { return textToBool (text); });

    auto host = std::make_unique<juce::AudioParameterBool> (juce::ParameterID { def.paramID, 1 },
                                                            def.name,
                                                            def.getDefaultValue(),
                                                            attributes);
    hostParameter = host.get();

    sink (std::move (host));

    hostParameter->addListener (this);
    lastValue.store (static_cast<const juce::AudioProcessorParameter&> (*hostParameter).getValue() >= 0.5f,
                    std::memory_order_relaxed);
}

ParameterBoolAutomatable::~ParameterBoolAutomatable()
{
    hostParameter->removeListener (this);
}

const juce::NormalisableRange<float>& ParameterBoolAutomatable::getNormalisableRange() const
{
    return hostParameter->getNormalisableRange();
}

void ParameterBoolAutomatable::setValue (bool newValue)
{
    juce::AudioProcessorParameter& host = *hostParameter;
    const auto normalised = newValue ? 1.0f : 0.0f;

    // A host may leave any value between 0 and 1 (0.65 reads as true): the host parameter is set
    // whenever it does not hold exactly 0 or 1 for this value, so that after a restore the host
    // reads what was restored. Listeners still hear only changes of the bool.
    if (newValue == lastValue.load (std::memory_order_relaxed) && host.getValue() == normalised)
        return;

    host.setValue (normalised);
    host.sendValueChangedMessageToListeners (normalised);
}

void ParameterBoolAutomatable::parameterValueChanged (int, float newValue)
{
    const bool b = newValue >= 0.5f;

    if (lastValue.exchange (b, std::memory_order_relaxed) == b)
        return;

    notifyValueChanged (b);
}

void ParameterBoolAutomatable::hostGestureBegan()
{
    hostParameter->beginChangeGesture();
}

void ParameterBoolAutomatable::hostGestureEnded()
{
    hostParameter->endChangeGesture();
}

} // namespace ppf
