/*
 * Declares a parameter whose value is an index into its definition's list of texts, together with
 * the listener that hears of changes. The base class presents that one value as index, text,
 * normalised float and XML, and leaves the storage to a subclass through setIndex and getIndex.
 * The subclass here keeps the index in an atomic, next to a range that stays fixed for its
 * lifetime.
 */
#pragma once

#include "foundation/ppf/ParameterKind.h"

namespace ppf
{
class ParameterChoiceListener
{
public:
    virtual ~ParameterChoiceListener() = default;
    virtual void parameterChanged (juce::StringRef paramID, int newIndex, const juce::String& choiceText) = 0;
    // The gesture callbacks have empty bodies, so a listener has to implement parameterChanged
    // only.
    virtual void changeGestureBegan (juce::StringRef /*paramID*/) {}
    virtual void changeGestureEnded (juce::StringRef /*paramID*/) {}
};

// One choice out of a list of texts, held as an index.
class ParameterChoice : public ParameterKind<ParameterChoiceDef, int, ParameterChoiceListener>
{
public:
    using Listener = ParameterChoiceListener;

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

    // Select by choice text; a text that is not a choice selects the default index.
    void setValue (juce::StringRef choiceText);
    void setValue (const juce::String& choiceText);
    // Without this overload a string literal would be ambiguous, since it converts equally well to
    // juce::StringRef and juce::String.
    void setValue (const char* choiceText);

    // An index outside the choices selects the default index. Notifies every time.
    virtual void setIndex (int newIndex) = 0;
    Parameter& assign (const char* choiceText);
    // A literal 0 is an exact match for int, so assign (0) selects by index and is not taken as a
    // null text pointer.
    Parameter& assign (int newIndex);
    virtual int getIndex() const = 0;

    // The whole text of the current choice.
    juce::String getCurrentChoiceText() const;

    int getNumChoices() const noexcept { return definition.choices.size(); }

    template <typename T>
    class ParameterChoiceValueSource;

protected:
    explicit ParameterChoice (const ParameterChoiceDef& def);

    int getValueForListeners() const override { return getIndex(); }
    void callParameterChanged (Listener& listener, int newIndex) override;

    juce::String getValueTextForEntries() const override;
};

class ParameterChoiceNonAutomatable final : public ParameterChoice
{
public:
    explicit ParameterChoiceNonAutomatable (const ParameterChoiceDef& def);

    bool isConstant() const override { return false; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
    void setIndex (int newIndex) override;
    // The relaxed load gives a whole index on any thread but orders no other memory, so don't use
    // it to publish other data.
    int getIndex() const override { return index.load (std::memory_order_relaxed); }

private:
    std::atomic<int> index;
    const float maxIndex;
    // Held as a member because getNormalisableRange returns a reference, which stays valid only as
    // long as this parameter.
    const juce::NormalisableRange<float> range;
};

} // namespace ppf
