#pragma once

#include <vector>

namespace quenta::expected
{
// The plug-in's 26 parameters as hosts, the editor and stored states must see them, written once
// for the tests of the parameter list and for the host tool's checks of the built modules.
enum class Mapping
{
    linear,
    logarithmic
};

// One parameter: its name, its range in its own unit with the mapping onto 0..1, its default (a
// choice: the default index), whether it starts locked, and whether the host sees it. For host
// parameters, the texts a host shows at the ends of the range, at the default and halfway
// (normalised 0.5); `typed` is a text a user may type, and `typedValue` the value (in the
// parameter's unit) it must give. Bool parameters have the range 0..1 and two steps.
struct Parameter
{
    const char* id;
    const char* name;
    bool isBool;
    float start, end, defaultValue;
    Mapping mapping;
    const char* textAtStart;
    const char* textAtDefault;
    const char* textAtEnd;
    const char* textHalfway;
    const char* typed;
    float typedValue;
    bool lockedByDefault;
    bool seenByHost;

    float toNormalised (float value) const;
};

// All 26 in definition order.
const std::vector<Parameter>& getParameters();
} // namespace quenta::expected
