#pragma once

#include "foundation/ppf/ForceSetContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>

namespace ppf
{
class Parameter;

// The bundle's ID table: parameter ID -> parameter.
using ParameterMap = std::map<juce::String, std::shared_ptr<Parameter>>;

// Receives the host-facing parameter that an automatable parameter creates (and takes ownership).
using HostParameterSink = std::function<void (std::unique_ptr<juce::AudioProcessorParameter>)>;

enum class ParameterMode : int
{
    nonAutomatable = 1, // no host parameter
    automatable = 2     // a host parameter is created and handed to the sink
};

//==============================================================================
// Immutable description of one parameter. Built by a constructor and a chain of setters that
// each return a modified copy, ended by finalize().
class ParameterDef
{
public:
    virtual ~ParameterDef() = default;

    // The kind's own completeness test.
    virtual bool isValid() const = 0;

    // ID and name not blank, mode set and the kind valid.
    bool isComplete() const;

    // Creates the parameter into the ID table. Throws std::runtime_error for an unfinalized or
    // incomplete definition.
    bool createParameter (ParameterMap& parameters, const HostParameterSink& sink) const;

    bool finalized = false;
    ForceSetContainer<ParameterMode> mode;
    juce::String name;
    juce::StringArray description;
    juce::String paramID;
    ForceSetContainer<int> persistence; // 0: saved and restored
    bool lockedByDefault = false;

protected:
    ParameterDef (const juce::String& parameterID, const juce::String& displayName);
    ParameterDef (const ParameterDef&) = default;
    ParameterDef& operator= (const ParameterDef&) = default;

    // Makes the variant the mode asks for, applies the lock and files it in the table.
    virtual bool create (ParameterMap& parameters, const HostParameterSink& sink) const = 0;

    // Steps shared by every kind's create: lock when lockedByDefault, insert unless present.
    void lockAndInsert (std::shared_ptr<Parameter> parameter, ParameterMap& parameters) const;
};

//==============================================================================
// The setters every kind has; each returns a modified copy of the kind D.
template <typename D>
class ParameterDefWithAdditionalSetters : public ParameterDef
{
public:
    D withDescription (juce::StringArray lines) const
    {
        D copy (self());
        copy.description = std::move (lines);
        return copy;
    }

    D withMode (ParameterMode newMode) const
    {
        D copy (self());
        copy.mode = newMode;
        copy.persistence = 0;
        return copy;
    }

    D withLockedByDefault() const
    {
        D copy (self());
        copy.lockedByDefault = true;
        return copy;
    }

    // Marks the copy finalized when it is complete; an incomplete definition stays unfinalized.
    D finalize() const
    {
        D copy (self());
        copy.finalized = copy.isComplete();
        return copy;
    }

protected:
    using ParameterDef::ParameterDef;

private:
    const D& self() const { return static_cast<const D&> (*this); }
};

//==============================================================================
class ParameterFloatDef : public ParameterDefWithAdditionalSetters<ParameterFloatDef>
{
public:
    enum class RangeType : int
    {
        linear = 0,
        log2 = 1,
        log10 = 2
    };

    // Empty functions mean the linear mapping of juce::NormalisableRange.
    struct RangeMapping
    {
        std::function<float (float rangeStart, float rangeEnd, float value)> convertTo0To1;
        std::function<float (float rangeStart, float rangeEnd, float value)> convertFrom0To1;
        std::function<bool (float rangeStart, float rangeEnd)> isValidRange;
    };

    using ValueToTextFunction = std::function<juce::String (float value, int maximumLength)>;
    using TextToValueFunction = std::function<float (juce::StringRef text)>;

    ParameterFloatDef (const juce::String& parameterID, const juce::String& displayName);

    ParameterFloatDef withRange (float start, float end) const;
    ParameterFloatDef withDefaultValue (float newDefault) const;
    ParameterFloatDef withRangeType (RangeType type) const;
    ParameterFloatDef withValueToTextFunction (ValueToTextFunction function) const;
    ParameterFloatDef withTextToValueFunction (TextToValueFunction function) const;

    float getDefaultValue() const;

    // The range with the definition's mapping; throws when the range is unset.
    juce::NormalisableRange<float> getNormalisableRange() const;

    bool isValid() const override;

    // The mapping functions withRangeType installs.
    static RangeMapping getRangeMapping (RangeType type);

    ForceSetContainer<float> rangeStart;
    ForceSetContainer<float> rangeEnd;
    ForceSetContainer<float> defaultValue;
    RangeMapping rangeMapping;
    ValueToTextFunction valueToText;
    TextToValueFunction textToValue;

protected:
    bool create (ParameterMap& parameters, const HostParameterSink& sink) const override;
};

//==============================================================================
class ParameterBoolDef : public ParameterDefWithAdditionalSetters<ParameterBoolDef>
{
public:
    using BoolToTextFunction = std::function<juce::String (bool value, int maximumLength)>;
    using TextToBoolFunction = std::function<bool (juce::StringRef text)>;

    ParameterBoolDef (const juce::String& parameterID, const juce::String& displayName);

    ParameterBoolDef withDefaultValue (bool newDefault) const;
    ParameterBoolDef withValueToTextFunction (BoolToTextFunction function) const;
    ParameterBoolDef withTextToValueFunction (TextToBoolFunction function) const;

    bool getDefaultValue() const;

    bool isValid() const override;

    ForceSetContainer<bool> defaultValue;
    BoolToTextFunction boolToText;
    TextToBoolFunction textToBool;

protected:
    bool create (ParameterMap& parameters, const HostParameterSink& sink) const override;
};

//==============================================================================
class ParameterChoiceDef : public ParameterDefWithAdditionalSetters<ParameterChoiceDef>
{
public:
    using IndexToTextFunction = std::function<juce::String (int index, int maximumLength)>;
    using TextToIndexFunction = std::function<int (juce::StringRef text)>;

    ParameterChoiceDef (const juce::String& parameterID, const juce::String& displayName);

    ParameterChoiceDef withDefaultIndex (int newDefaultIndex) const;
    ParameterChoiceDef withChoices (juce::StringArray newChoices) const;

    int getDefaultIndex() const;

    bool isValid() const override;

    IndexToTextFunction indexToText;
    TextToIndexFunction textToIndex;
    juce::StringArray choices;
    ForceSetContainer<int> defaultIndex;

protected:
    bool create (ParameterMap& parameters, const HostParameterSink& sink) const override;
};

//==============================================================================
// One entry of a definition list. Copying a list copies the pointers only.
struct ParameterDefNode
{
    std::shared_ptr<const ParameterDef> definition;
};

using ParameterDefList = juce::Array<ParameterDefNode>;

namespace detail
{
// Throws std::runtime_error "Multiple nodes with the same ID." when two nodes share an ID.
void checkParameterIdsAreUnique (const juce::Array<ParameterDefNode>& list);
} // namespace detail

// Appends copies of the definitions, in argument order, then checks the whole list for
// duplicate IDs (the nodes stay appended when that throws).
template <typename... Definitions>
void appendParameterDefs (juce::Array<ParameterDefNode>& list, const Definitions&... definitions)
{
    static_assert ((std::is_base_of_v<ParameterDef, Definitions> && ...),
                   "appendParameterDefs takes parameter definitions");

    const std::array<ParameterDefNode, sizeof...(Definitions)> newNodes {
        { ParameterDefNode { std::make_shared<const Definitions> (definitions) }... }
    };

    list.ensureStorageAllocated (list.size() + (int) sizeof...(Definitions));

    for (const auto& node : newNodes)
        list.add (node);

    detail::checkParameterIdsAreUnique (list);
}

} // namespace ppf
