#include "foundation/ppf/ParameterChoice.h"

#include "foundation/ppf/FrameworkMessages.h"
#include "foundation/ppf/WarningsAndErrors.h"

#include <cmath>

namespace ppf
{
namespace
{
    // Nearest integer, halves away from zero; -1 (an index no choice has) for NaN and huge values.
    int roundToIndex (double x)
    {
        const auto r = std::round (x);
        return std::abs (r) < 1.0e9 ? (int) r : -1;
    }
} // namespace

//==============================================================================
// juce::Value view of a Choice parameter: the selected index as an int. Writes form one change
// gesture that ends 500 ms after the last write.
template <typename T>
class ParameterChoice::ParameterChoiceValueSource final : public juce::Value::ValueSource,
                                                          private ParameterChoice::Listener,
                                                          private juce::Timer
{
public:
    explicit ParameterChoiceValueSource (ParameterChoice& p)
        : parameter (&p)
    {
        parameter->addAsyncListener (this, true);
    }

    ~ParameterChoiceValueSource() override
    {
        if (gestureOpen)
            parameter->endChangeGesture();

        parameter->removeAsyncListener (this);
        stopTimer();
    }

    juce::var getValue() const override
    {
        return (T) parameter->getIndex();
    }

    void setValue (const juce::var& newValue) override
    {
        if (newValue.isInt() || newValue.isInt64())
        {
            setFromIndex ((int) newValue);
        }
        else if (newValue.isString())
        {
            const auto text = newValue.toString();

            if (text == parameter->getCurrentChoiceText())
                return;

            openGesture();
            parameter->setValue (text);
            startTimer (500);
        }
        else if (newValue.isDouble())
        {
            const auto d = (double) newValue;

            if (std::isfinite (d))
                setFromIndex (roundToIndex (d));
        }
    }

private:
    void setFromIndex (int index)
    {
        if (index == parameter->getIndex())
            return;

        openGesture();
        parameter->setIndex (index);
        startTimer (500);
    }

    void openGesture()
    {
        if (! gestureOpen)
        {
            gestureOpen = true;
            parameter->beginChangeGesture();
        }
    }

    void timerCallback() override
    {
        stopTimer();

        if (gestureOpen)
            parameter->endChangeGesture();

        gestureOpen = false;
    }

    void parameterChanged (juce::StringRef, int, const juce::String&) override
    {
        sendChangeMessage (true);
    }

    bool gestureOpen = false;
    ParameterChoice* parameter;
};

//==============================================================================
ParameterChoice::ParameterChoice (const ParameterChoiceDef& def)
    : NotifyingParameter (def.name, def.paramID),
      definition (def)
{
}

ParameterChoice::~ParameterChoice() = default;

int ParameterChoice::getPersistence() const
{
    return definition.persistence.get();
}

void ParameterChoice::resetToDefault()
{
    setIndex (definition.getDefaultIndex());
}

float ParameterChoice::getNormalisedDefaultValue() const
{
    return (float) definition.getDefaultIndex() / (float) (getNumChoices() - 1);
}

juce::Value ParameterChoice::getAsValue()
{
    return juce::Value (new ParameterChoiceValueSource<int> (*this));
}

float ParameterChoice::getNormalisedValue() const
{
    return (float) getIndex() / (float) (getNumChoices() - 1);
}

void ParameterChoice::setNormalisedValue (float normalisedValue)
{
    setIndex (roundToIndex ((double) (normalisedValue * (float) (getNumChoices() - 1))));
}

juce::String ParameterChoice::getCurrentValueAsText (int maximumLength) const
{
    const auto text = getCurrentChoiceText();
    return maximumLength >= 1 ? text.substring (0, maximumLength) : text;
}

juce::String ParameterChoice::getTextForNormalisedValue (float normalisedValue, int maximumLength) const
{
    return definition.indexToText (roundToIndex ((double) (normalisedValue * (float) (getNumChoices() - 1))), maximumLength);
}

float ParameterChoice::getNormalisedValueForText (const juce::String& text) const
{
    return (float) definition.textToIndex (text) / (float) (getNumChoices() - 1);
}

std::unique_ptr<juce::XmlElement> ParameterChoice::createXml (WarningsAndErrors&) const
{
    if (! isSavedInState())
        return nullptr;

    auto element = std::make_unique<juce::XmlElement> ("param_" + getParamID());
    element->setAttribute ("val", getIndex());
    return element;
}

void ParameterChoice::restore (const juce::XmlElement& stateElement, WarningsAndErrors& warnings)
{
    const auto* child = stateElement.getChildByName ("param_" + getParamID());

    if (child == nullptr)
    {
        if (! isRestoredFromState())
            return;

        resetToDefault();
        warnings.add ({ WarningsAndErrors::valueMissing, getName(), getParamID(),
                        juce::translate (FrameworkMessages::noDataResetToDefault)
                            + "'" + juce::String (getIndex()) + "'" + juce::translate (".") });
        return;
    }

    const auto readIndex = child->getIntAttribute ("val", -1);

    if (readIndex < 0)
    {
        resetToDefault();
        warnings.add ({ WarningsAndErrors::valueMissing, getName(), getParamID(),
                        juce::translate (FrameworkMessages::incompatibleDataResetToDefault)
                            + "'" + juce::String (getIndex()) + "'" + juce::translate (".") });
        return;
    }

    setIndex (readIndex);

    if (getIndex() != readIndex)
        warnings.add ({ WarningsAndErrors::valueAdjusted, getName(), getParamID(),
                        juce::translate (FrameworkMessages::valueOutOfRangeSetToDefault)
                            + "('" + juce::String (readIndex) + "' -> '" + juce::String (getIndex()) + "')"
                            + juce::translate (".") });
}

void ParameterChoice::setValue (juce::StringRef choiceText)
{
    setIndex (definition.textToIndex (choiceText));
}

void ParameterChoice::setValue (const juce::String& choiceText)
{
    setValue (juce::StringRef (choiceText));
}

void ParameterChoice::setValue (const char* choiceText)
{
    setValue (juce::StringRef (choiceText != nullptr ? choiceText : ""));
}

Parameter& ParameterChoice::assign (const char* choiceText)
{
    setValue (choiceText);
    return *this;
}

Parameter& ParameterChoice::assign (int newIndex)
{
    setIndex (newIndex);
    return *this;
}

juce::String ParameterChoice::getCurrentChoiceText() const
{
    return definition.indexToText (getIndex(), 0);
}

void ParameterChoice::callParameterChanged (Listener& listener, int newIndex)
{
    listener.parameterChanged (getParamID(), newIndex, definition.indexToText (newIndex, 0));
}

//==============================================================================
ParameterChoiceNonAutomatable::ParameterChoiceNonAutomatable (const ParameterChoiceDef& def)
    : ParameterChoice (def),
      index (def.getDefaultIndex()),
      maxIndex ((float) (def.choices.size() - 1)),
      range (0.0f, juce::jmax (1.0f, (float) (def.choices.size() - 1)), 1.0f)
{
}

void ParameterChoiceNonAutomatable::setIndex (int newIndex)
{
    const auto selected = (newIndex >= 0 && newIndex < getNumChoices()) ? newIndex : definition.getDefaultIndex();

    index.store (selected, std::memory_order_relaxed);
    notifyValueChanged (selected);
}

} // namespace ppf
