#pragma once

#include "foundation/ppf/AutomatableParameter.h"
#include "foundation/ppf/ParameterKind.h"

namespace ppf
{
class ParameterFloatListener
{
public:
    virtual ~ParameterFloatListener() = default;
    virtual void parameterChanged (juce::StringRef paramID, float newValue) = 0;
    virtual void changeGestureBegan (juce::StringRef /*paramID*/) {}
    virtual void changeGestureEnded (juce::StringRef /*paramID*/) {}
};

// A continuous parameter: a float in the units of its definition's range.
class ParameterFloat : public ParameterKind<ParameterFloatDef, float, ParameterFloatListener>
{
public:
    using Listener = ParameterFloatListener;

    void resetToDefault() override;
    float getNormalisedDefaultValue() const override;
    juce::Value getAsValue() override;
    float getNormalisedValue() const override;
    void setNormalisedValue (float normalisedValue) override;
    juce::String getCurrentValueAsText (int maximumLength) const override;
    juce::String getTextForNormalisedValue (float normalisedValue, int maximumLength) const override;
    float getNormalisedValueForText (const juce::String& text) const override;
    std::unique_ptr<juce::XmlElement> createXml (WarningsAndErrors& warnings) const override;
    void restore (const juce::XmlElement& stateElement, WarningsAndErrors& warnings) override;

    // Clamps into the range; NaN is ignored. Notifies only when the value changes.
    virtual void setValue (float newValue) = 0;
    Parameter& assign (float newValue);

    // The current value in range units; a plain atomic read, safe on any thread.
    virtual float getValue() const = 0;

protected:
    explicit ParameterFloat (const ParameterFloatDef& def);

    float getValueForListeners() const override { return getValue(); }
    void callParameterChanged (Listener& listener, float newValue) override;

    juce::String getValueTextForEntries() const override;

private:
    class ParameterFloatValueSource;
};

// The value lives in the parameter itself; no host parameter.
class ParameterFloatNonAutomatable final : public ParameterFloat
{
public:
    explicit ParameterFloatNonAutomatable (const ParameterFloatDef& def);

    bool isConstant() const override { return false; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
    void setValue (float newValue) override;
    float getValue() const override { return value.load (std::memory_order_relaxed); }

private:
    std::atomic<float> value;
    const float minValue;
    const float maxValue;
    const juce::NormalisableRange<float> range;
};

// The value lives in a juce::AudioParameterFloat that this parameter creates and hands to the
// sink; it mirrors the host parameter's value.
class ParameterFloatAutomatable final : public AutomatableParameter<ParameterFloat, juce::AudioParameterFloat>
{
public:
    ParameterFloatAutomatable (const ParameterFloatDef& def, const HostParameterSink& sink);

    void setValue (float newValue) override;
    float getValue() const override { return value.load (std::memory_order_relaxed); }

private:
    void parameterValueChanged (int parameterIndex, float newNormalisedValue) override;

    std::atomic<float> value { 0.0f };
};

} // namespace ppf
