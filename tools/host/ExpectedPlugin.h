#pragma once

#include "tests/support/ExpectedParameters.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quenta::host
{
// What a host must see of the plug-in's parameters and programs.
namespace Expected
{
// The plug-in's parameters (tests/support/ExpectedParameters.h, which the tests share).
using Mapping = expected::Mapping;
using Parameter = expected::Parameter;

// The 25 host parameters in the order the host lists them ("analyzerMode" is not one of them).
const std::vector<Parameter>& getHostParameters();
inline constexpr const char* absentParameterName = "Analyzer Mode";
inline constexpr const char* bypassParameterId = "bypass";
inline constexpr const char* decayParameterId = "decay";
inline constexpr const char* mixParameterId = "mix";

// The host's programs: the factory presets in their order, named without their category.
const juce::StringArray& getProgramNames();

// Parameter values (in their units) that a program sets, for a few programs; "mix" starts locked,
// so programs leave it where it was.
struct ProgramSetting
{
    int program;
    const char* parameterId;
    float value;
};
const std::vector<ProgramSetting>& getProgramSettings();

// Twice the decay, but never shorter than the early reflections.
inline double tailForDecay (double decaySeconds) { return juce::jmax (2.0 * decaySeconds, 1.0); }

// Index of a parameter in getHostParameters(), or -1.
int findHostParameter (const juce::String& id);
} // namespace Expected
} // namespace quenta::host
