/*
 * Declares the two-state parameter as a shared base that converts between bool, normalised value,
 * text and saved state, plus two variants that differ in where the value lives. The base does its
 * work through the virtual getValue and setValue, so resets, restores and normalised writes end in
 * the variant's own setValue. One variant stores the value and notifies directly; the other writes
 * to its host parameter and notifies when the host's callback reports a changed bool.
 */
#pragma once

#include "foundation/ppf/AutomatableParameter.h"
#include "foundation/ppf/ParameterKind.h"

namespace ppf
{
class ParameterBoolListener
{
public:
    virtual ~ParameterBoolListener() = default;
    // Runs on the thread that changed the parameter for listeners added with addListener, and on
    // the message thread for those added with addAsyncListener.
    virtual void parameterChanged (juce::StringRef paramID, bool newValue) = 0;
    virtual void changeGestureBegan (juce::StringRef /*paramID*/) {}
    virtual void changeGestureEnded (juce::StringRef /*paramID*/) {}
};

// A two-state parameter.
class ParameterBool : public ParameterKind<ParameterBoolDef, bool, ParameterBoolListener>
{
public:
    using Listener = ParameterBoolListener;

    void resetToDefault() override;
    float getNormalisedDefaultValue() const override;
    juce::Value getAsValue() override;
    float getNormalisedValue() const override;
    // 0.5 and above is true; anything lower, and NaN, is false.
    void setNormalisedValue (float normalisedValue) override;
    juce::String getCurrentValueAsText (int maximumLength) const override;
    juce::String getTextForNormalisedValue (float normalisedValue, int maximumLength) const override;
    float getNormalisedValueForText (const juce::String& text) const override;
    std::unique_ptr<juce::XmlElement> createXml (WarningsAndErrors& warnings) const override;
    void restore (const juce::XmlElement& stateElement, WarningsAndErrors& warnings) override;

    virtual void setValue (bool newValue) = 0;
    Parameter& assign (bool newValue);

    // A plain atomic read, safe on any thread.
    virtual bool getValue() const = 0;

protected:
    explicit ParameterBool (const ParameterBoolDef& def);

    bool getValueForListeners() const override { return getValue(); }
    void callParameterChanged (Listener& listener, bool newValue) override;

    // Gives the words used in the saved state, not the definition's display text.
    juce::String getValueTextForEntries() const override;

private:
    class ParameterBoolValueSource;
};

// Holds its value itself; no host parameter. Every setValue notifies, changed or not.
class ParameterBoolNonAutomatable final : public ParameterBool
{
public:
    explicit ParameterBoolNonAutomatable (const ParameterBoolDef& def);

    bool isConstant() const override { return false; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
    void setValue (bool newValue) override;
    bool getValue() const override { return value.load (std::memory_order_relaxed); }

private:
    std::atomic<bool> value;
    const juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
};

// Wraps a juce::AudioParameterBool that it creates and hands to the sink.
class ParameterBoolAutomatable final : public AutomatableParameter<ParameterBool, juce::AudioParameterBool>
{
public:
    ParameterBoolAutomatable (const ParameterBoolDef& def, const HostParameterSink& sink);

    void setValue (bool newValue) override;
    // Reads the cached bool rather than the host's float, so a host value of 0.65 reads as true.
    bool getValue() const override { return lastValue.load (std::memory_order_relaxed); }

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;

    // The constructor sets it from the host parameter; after that it changes in
    // parameterValueChanged, whose exchange also filters repeats: a host move from 0.65 to 0.9
    // stays true and notifies nobody.
    std::atomic<bool> lastValue { false };
};

} // namespace ppf
