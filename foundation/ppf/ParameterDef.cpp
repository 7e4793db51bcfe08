/*
 * Builds parameter definitions and turns them into live parameters. Each setter copies the
 * definition, changes the copy and returns it, so chains never alter the object they start from.
 * createParameter then checks the result and calls the kind's create, which picks a variant and
 * passes it to lockAndInsert for filing under its ID. The float, bool and choice kinds differ
 * mainly in their validity test and in the functions that convert between value and text.
 */
#include "foundation/ppf/ParameterDef.h"

#include "foundation/Constants.h"
#include "foundation/NumberText.h"
#include "foundation/ppf/FrameworkMessages.h"
#include "foundation/ppf/ParameterBool.h"
#include "foundation/ppf/ParameterChoice.h"
#include "foundation/ppf/ParameterFloat.h"

#include <cmath>

namespace ppf
{
namespace
{
// Clamps into [lo, hi]; NaN gives lo, so a mapping never returns NaN.
float clampNaNSafe (float x, float lo, float hi)
{
    // The test is negated on purpose: every comparison with NaN is false, so a plain x <= lo would
    // let NaN fall through and be returned.
    if (! (x > lo))
        return lo;

    return x > hi ? hi : x;
}

// The position is the share of octaves covered: from 20 to 20480 is 10 octaves and 640 lies 5
// above the start, giving 0.5. A value of zero or below yields minus infinity or NaN, which the
// clamp turns into 0.
float log2To0To1 (float s, float e, float v) { return clampNaNSafe (std::log2 (v / s) * (1.0f / std::log2 (e / s)), 0.0f, 1.0f); }
// Inverse of log2To0To1: with 20 to 20480, 0.5 becomes 5 octaves and 20 * 32 = 640. The clamp also
// catches rounding that would land just outside the range.
float log2From0To1 (float s, float e, float n) { return clampNaNSafe (s * std::exp2 (n / (1.0f / std::log2 (e / s))), s, e); }
float log10To0To1 (float s, float e, float v) { return clampNaNSafe (std::log10 (v / s) * (1.0f / std::log10 (e / s)), 0.0f, 1.0f); }
float log10From0To1 (float s, float e, float n) { return clampNaNSafe (s * std::pow (10.0f, n / (1.0f / std::log10 (e / s))), s, e); }
// The start is a divisor and must be positive for the logarithm; equal ends would make log (e / s)
// zero and the scale factor infinite. NaN fails both comparisons.
bool isValidLogRange (float s, float e) { return s > 0.0f && s < e; }
} // namespace

//==============================================================================
ParameterDef::ParameterDef (const juce::String& parameterID, const juce::String& displayName)
    : name (displayName),
      description (juce::String()),
      paramID (parameterID.retainCharacters (parameterIdAlphabet))
{
}

bool ParameterDef::isComplete() const
{
    // The constructor drops characters outside the ID alphabet, so an ID made only of such
    // characters is empty by now and fails here.
    return paramID.trim().isNotEmpty()
           && name.trim().isNotEmpty()
           && mode.isValueSet()
           && isValid();
}

bool ParameterDef::createParameter (ParameterMap& parameters, const HostParameterSink& sink) const
{
    // Both checks are needed. Setters copy the finalized flag, so a finalized definition that is
    // then given a single choice still carries the flag and is stopped only by isComplete.
    if (! finalized)
        throw std::runtime_error (FrameworkMessages::parameterDefNotFinalized.toStdString());

    if (! isComplete())
        throw std::runtime_error (FrameworkMessages::parameterDefIncomplete.toStdString());

    return create (parameters, sink);
}

void ParameterDef::lockAndInsert (std::shared_ptr<Parameter> parameter, ParameterMap& parameters) const
{
    // Locking comes before the insert because the pointer is moved from below.
    if (lockedByDefault)
        parameter->lock();

    // emplace does not overwrite: if the ID is already in the table, the earlier parameter stays
    // and this one is released.
    parameters.emplace (paramID, std::move (parameter));
}

void detail::checkParameterIdsAreUnique (const juce::Array<ParameterDefNode>& list)
{
    for (const auto& node : list)
    {
        // The inner loop also meets the node itself, so a unique ID counts exactly 1. For the IDs
        // a, b, a the first node counts 2 and throws. An empty list passes.
        int count = 0;

        for (const auto& other : list)
            if (other.definition->paramID == node.definition->paramID)
                ++count;

        if (count != 1)
            throw std::runtime_error (FrameworkMessages::multipleNodesWithSameId.toStdString());
    }
}

//==============================================================================
ParameterFloatDef::ParameterFloatDef (const juce::String& parameterID, const juce::String& displayName)
    : ParameterDefWithAdditionalSetters (parameterID, displayName),
      valueToText ([] (float value, int maximumLength) { return juce::String ((double) value, juce::jmax (maximumLength, 5)); }),
      textToValue ([] (juce::StringRef text) { return (float) readDouble (juce::String (text)); })
{
}

ParameterFloatDef ParameterFloatDef::withRange (float start, float end) const
{
    // The two ends are stored unchecked; isValid tests them later, so withRange and withRangeType
    // may be called in either order.
    auto copy = *this;
    copy.rangeStart = start;
    copy.rangeEnd = end;
    return copy;
}

ParameterFloatDef ParameterFloatDef::withDefaultValue (float newDefault) const
{
    auto copy = *this;
    copy.defaultValue = newDefault;
    return copy;
}

ParameterFloatDef ParameterFloatDef::withRangeType (RangeType type) const
{
    auto copy = *this;
    // Replaces all three functions together, so going back to linear also removes the logarithmic
    // range test.
    copy.rangeMapping = getRangeMapping (type);
    return copy;
}

ParameterFloatDef ParameterFloatDef::withValueToTextFunction (ValueToTextFunction function) const
{
    auto copy = *this;
    copy.valueToText = std::move (function);
    return copy;
}

ParameterFloatDef ParameterFloatDef::withTextToValueFunction (TextToValueFunction function) const
{
    auto copy = *this;
    copy.textToValue = std::move (function);
    return copy;
}

float ParameterFloatDef::getDefaultValue() const
{
    return defaultValue.get();
}

juce::NormalisableRange<float> ParameterFloatDef::getNormalisableRange() const
{
    // The juce constructor takes the from-0-to-1 function first, the reverse of the order in
    // RangeMapping. Both have the same type, so swapping them would still compile.
    return juce::NormalisableRange<float> (rangeStart.get(),
                                           rangeEnd.get(),
                                           rangeMapping.convertFrom0To1,
                                           rangeMapping.convertTo0To1);
}

bool ParameterFloatDef::isValid() const
{
    if (! defaultValue.isValueSet() || ! rangeStart.isValueSet() || ! rangeEnd.isValueSet())
        return false;

    // The linear mapping has no range test, and calling an empty std::function throws, hence the
    // null check first.
    return rangeMapping.isValidRange == nullptr || rangeMapping.isValidRange (rangeStart.get(), rangeEnd.get());
}

ParameterFloatDef::RangeMapping ParameterFloatDef::getRangeMapping (RangeType type)
{
    switch (type)
    {
        // Filled by position: to 0..1, from 0..1, range test.
        case RangeType::log2: return { log2To0To1, log2From0To1, isValidLogRange };
        case RangeType::log10: return { log10To0To1, log10From0To1, isValidLogRange };
        case RangeType::linear:
        default: return {};
    }
}

bool ParameterFloatDef::create (ParameterMap& parameters, const HostParameterSink& sink) const
{
    std::shared_ptr<Parameter> parameter;

    // mode is known to be set, as createParameter has run isComplete. The sink is used only in the
    // automatable case.
    if (mode.get() == ParameterMode::automatable)
        parameter = std::make_shared<ParameterFloatAutomatable> (*this, sink);
    else
        parameter = std::make_shared<ParameterFloatNonAutomatable> (*this);

    lockAndInsert (std::move (parameter), parameters);
    return true;
}

//==============================================================================
ParameterBoolDef::ParameterBoolDef (const juce::String& parameterID, const juce::String& displayName)
    : ParameterDefWithAdditionalSetters (parameterID, displayName),
      boolToText ([] (bool value, int maximumLength) {
          auto text = juce::translate (value ? "On" : "Off");
          // A maximum length below 1 means no limit, which the constructor body relies on when it
          // asks for the full text with 0.
          return maximumLength >= 1 ? text.substring (0, maximumLength) : text;
      })
{
    // The translated "On" text is fixed here, once per construction. Case and outer spaces are
    // ignored, so " ON " matches in English, and any other text, "1" included, reads as false.
    const auto onText = boolToText (true, 0).toLowerCase().trim();
    textToBool = [onText] (juce::StringRef text) { return juce::String (text).toLowerCase().trim() == onText; };
}

ParameterBoolDef ParameterBoolDef::withDefaultValue (bool newDefault) const
{
    auto copy = *this;
    copy.defaultValue = newDefault;
    return copy;
}

// textToBool keeps comparing with the text captured by the constructor. With custom texts such as
// "Yes" and "No", set withTextToValueFunction too, or "Yes" reads as false.
ParameterBoolDef ParameterBoolDef::withValueToTextFunction (BoolToTextFunction function) const
{
    auto copy = *this;
    copy.boolToText = std::move (function);
    return copy;
}

ParameterBoolDef ParameterBoolDef::withTextToValueFunction (TextToBoolFunction function) const
{
    auto copy = *this;
    copy.textToBool = std::move (function);
    return copy;
}

bool ParameterBoolDef::getDefaultValue() const
{
    return defaultValue.get();
}

bool ParameterBoolDef::isValid() const
{
    return defaultValue.isValueSet();
}

bool ParameterBoolDef::create (ParameterMap& parameters, const HostParameterSink& sink) const
{
    std::shared_ptr<Parameter> parameter;

    if (mode.get() == ParameterMode::automatable)
        parameter = std::make_shared<ParameterBoolAutomatable> (*this, sink);
    else
        parameter = std::make_shared<ParameterBoolNonAutomatable> (*this);

    lockAndInsert (std::move (parameter), parameters);
    return true;
}

//==============================================================================
ParameterChoiceDef::ParameterChoiceDef (const juce::String& parameterID, const juce::String& displayName)
    : ParameterDefWithAdditionalSetters (parameterID, displayName)
{
}

ParameterChoiceDef ParameterChoiceDef::withDefaultIndex (int newDefaultIndex) const
{
    auto copy = *this;
    copy.defaultIndex = newDefaultIndex;
    return copy;
}

ParameterChoiceDef ParameterChoiceDef::withChoices (juce::StringArray newChoices) const
{
    auto copy = *this;
    copy.choices = std::move (newChoices);
    // textToIndex trims its input, so the stored choices must be trimmed as well or padded ones
    // would never match.
    copy.choices.trim();

    // Pulls an earlier default back to the last choice: index 4 with three choices becomes 2. An
    // empty list gives -1, but isValid rejects that definition anyway.
    if (copy.defaultIndex.isValueSet() && copy.choices.size() <= copy.defaultIndex.get())
        copy.defaultIndex = copy.choices.size() - 1;

    // The lambdas own copies of the list, so they stay usable however the definition is copied or
    // destroyed. Matching ignores case, the first of equal texts wins, and no match gives -1.
    copy.textToIndex = [list = copy.choices] (juce::StringRef text) {
        return list.indexOf (juce::String (text).trim(), true);
    };

    copy.indexToText = [list = copy.choices] (int index, int maximumLength) {
        // Also covers the -1 that textToIndex returns for an unknown text.
        if (index < 0 || index >= list.size())
            return juce::String();

        const auto& choice = list[index];
        // With a maximum of 3, "Triangle" becomes "Tri"; below 1 the text is not cut.
        return (maximumLength >= 1 && choice.length() > maximumLength) ? choice.substring (0, maximumLength) : choice;
    };

    return copy;
}

int ParameterChoiceDef::getDefaultIndex() const
{
    return defaultIndex.get();
}

bool ParameterChoiceDef::isValid() const
{
    return defaultIndex.isValueSet() && choices.size() >= 2;
}

// The mode is not consulted, so an automatable definition gets the same variant and the sink is
// never called.
bool ParameterChoiceDef::create (ParameterMap& parameters, const HostParameterSink&) const
{
    // The choice kind has no host-facing variant.
    lockAndInsert (std::make_shared<ParameterChoiceNonAutomatable> (*this), parameters);
    return true;
}

} // namespace ppf
