/*
 * Implements the choice parameter, whose value is an index into the definition's list of choices.
 * Text, normalised values, saved state and the juce::Value view are all turned into an index and
 * passed to setIndex, which the variants implement. An index the list does not have selects the
 * default, and restore relies on this to detect and report a saved index that no longer fits. The
 * non-automatable variant at the end holds the index itself and notifies on each set.
 */
#include "foundation/ppf/ParameterChoice.h"

#include "foundation/ppf/FrameworkMessages.h"
#include "foundation/NumberText.h"
#include "foundation/ppf/ParameterValueSource.h"
#include "foundation/ppf/WarningsAndErrors.h"

#include <cmath>

namespace ppf
{
namespace
{
// Nearest integer, halves away from zero; -1 (an index no choice has) for NaN and huge values.
int roundToIndex (double x)
{
    // 2.5 gives 3 and -0.4 gives 0. The size is checked before the cast because converting a
    // double that an int cannot hold is undefined; NaN fails the comparison and so gives -1 too.
    const auto r = std::round (x);
    return std::abs (r) < 1.0e9 ? (int) r : -1;
}
} // namespace

//==============================================================================
// juce::Value view of a Choice parameter: the selected index as T. Ints, int64s and doubles
// (rounded) select by index, strings by choice text; other vars are ignored.
template <typename T>
class ParameterChoice::ParameterChoiceValueSource final : public ParameterValueSource<ParameterChoice>
{
public:
    using ParameterValueSource::ParameterValueSource;

    juce::var getValue() const override
    {
        return (T) parameter.getIndex();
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

            if (text != parameter.getCurrentChoiceText())
                change ([this, &text] { parameter.setValue (text); });
        }
        else if (newValue.isDouble())
        {
            const auto d = (double) newValue;

            // NaN and infinity leave the selection alone, whereas a finite but huge double becomes
            // -1 and goes on to setIndex.
            if (std::isfinite (d))
                setFromIndex (roundToIndex (d));
        }
    }

private:
    void setFromIndex (int index)
    {
        // Setting the index already selected is dropped here, since setIndex may notify even when
        // nothing changes.
        if (index != parameter.getIndex())
            change ([this, index] { parameter.setIndex (index); });
    }

    void parameterChanged (juce::StringRef, int, const juce::String&) override { sendChangeMessage (true); }
};

//==============================================================================
ParameterChoice::ParameterChoice (const ParameterChoiceDef& def)
    : ParameterKind (def)
{
}

void ParameterChoice::resetToDefault()
{
    setIndex (definition.getDefaultIndex());
}

float ParameterChoice::getNormalisedDefaultValue() const
{
    // Spreads the indices evenly over 0 to 1: with five choices, index 1 gives 1 / 4 = 0.25.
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
    // NaN gives no index, so the default one.
    setIndex (roundToIndex ((double) (normalisedValue * (float) (getNumChoices() - 1))));
}

juce::String ParameterChoice::getCurrentValueAsText (int maximumLength) const
{
    const auto text = getCurrentChoiceText();
    // A maximum of zero or less means the full text.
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
    // By index, not by text.
    auto element = createStateElement();

    if (element != nullptr)
        element->setAttribute ("val", getIndex());

    return element;
}

void ParameterChoice::restore (const juce::XmlElement& stateElement, WarningsAndErrors& warnings)
{
    const auto* element = findStateElement (stateElement, warnings);

    if (element == nullptr)
        return;

    // -1 when the attribute is absent; text that does not start with a number reads as 0.
    const auto readIndex = readIntAttribute (*element, "val", -1);

    // A negative number in the file is handled like an absent attribute: default value and a
    // valueMissing entry.
    if (readIndex < 0)
    {
        resetForIncompatibleData (warnings);
        return;
    }

    setIndex (readIndex);

    // A different index after the set means the read one was refused. With three choices and
    // default 1, a saved 7 selects 1 and the entry ends in ('7' -> '1').
    if (getIndex() != readIndex)
        addAdjustedEntry (warnings, FrameworkMessages::valueOutOfRangeSetToDefault, juce::String (readIndex));
}

juce::String ParameterChoice::getValueTextForEntries() const
{
    // The index, as written to "val", so both sides of an adjusted entry are in the same form.
    return juce::String (getIndex());
}

void ParameterChoice::setValue (juce::StringRef choiceText)
{
    setIndex (definition.textToIndex (choiceText));
}

void ParameterChoice::setValue (const juce::String& choiceText)
{
    // The explicit StringRef picks the overload that does the lookup; passing the String itself
    // would call this method again without end.
    setValue (juce::StringRef (choiceText));
}

void ParameterChoice::setValue (const char* choiceText)
{
    // A null pointer is taken as empty text, so no StringRef is made from null.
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
    // The text is looked up from the index passed in, not the current one, so an event delivered
    // late still carries an index and text that belong together.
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
    // Out-of-range indices are not clamped to the nearest end: with four choices, both -1 and 4
    // select the default.
    const auto selected = (newIndex >= 0 && newIndex < getNumChoices()) ? newIndex : definition.getDefaultIndex();

    // Every set notifies, also an unchanged index.
    index.store (selected, std::memory_order_relaxed);
    // Passes the local copy, since another thread may have stored a different index by now.
    notifyValueChanged (selected);
}

} // namespace ppf
