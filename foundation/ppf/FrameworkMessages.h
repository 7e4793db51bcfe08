#pragma once

#include <juce_core/juce_core.h>

// The parameter framework's fixed texts. Each is passed through juce::translate where it is
// used, except resaveRequest, which the report shows as it stands.
namespace ppf::FrameworkMessages
{
extern const juce::String listOfErrors;
extern const juce::String listOfWarnings;
extern const juce::String resaveRequest;
extern const juce::String incompatibleFormat;
extern const juce::String noDataResetToDefault;
extern const juce::String incompatibleDataResetToDefault;
extern const juce::String valueClipped;
extern const juce::String valueOutOfRangeSetToDefault;
extern const juce::String couldNotCreateParameter;
extern const juce::String parameterDefNotFinalized;
extern const juce::String parameterDefIncomplete;
extern const juce::String multipleNodesWithSameId;
extern const juce::String savingPluginStateTitle;
extern const juce::String savingPluginStateIntro;
extern const juce::String loadingPluginStateTitle;
extern const juce::String loadingPluginStateIntro;
extern const juce::String unknownPluginStateFormat;
} // namespace ppf::FrameworkMessages
