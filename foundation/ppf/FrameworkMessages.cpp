#include "foundation/ppf/FrameworkMessages.h"

namespace ppf::FrameworkMessages
{
const juce::String listOfErrors { "----- List of errors -----" };
const juce::String listOfWarnings { "----- List of warnings -----" };
const juce::String resaveRequest { "Please resave the current plugin state to include new or updated parameters!" };
const juce::String incompatibleFormat { "Data has an incompatible format." };
const juce::String noDataResetToDefault { "No data for this parameter. It was reset to its default value of " };
const juce::String incompatibleDataResetToDefault { "Incompatible data for this parameter. It was reset to its default value of " };
const juce::String valueClipped { "The new value is out of range and has been clipped to a legal value " };
const juce::String valueOutOfRangeSetToDefault { "The new value was out of range and set to the default value " };
const juce::String couldNotCreateParameter { "Could not create Parameter from ParameterDef." };
const juce::String parameterDefNotFinalized { "ParameterDef is not finalized." };
const juce::String parameterDefIncomplete { "The specified ParameterDef settings are incomplete." };
const juce::String multipleNodesWithSameId { "Multiple nodes with the same ID." };
const juce::String savingPluginStateTitle { "Saving Plugin State" };
const juce::String savingPluginStateIntro { "The following message(s) popped up while saving:" };
const juce::String loadingPluginStateTitle { "Loading Plugin State" };
const juce::String loadingPluginStateIntro { "The following message(s) popped up while loading:" };
const juce::String unknownPluginStateFormat { "The plugin state could not be restored: Unknown format!" };
} // namespace ppf::FrameworkMessages
