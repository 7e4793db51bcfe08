/*
 * Defines the identity strings, parameter IDs, preset texts and one layout margin that other code
 * reaches through the extern declarations in foundation/Constants.h. Including that header gives
 * these const objects external linkage; without an earlier extern declaration, a const at
 * namespace scope is private to its translation unit. Apart from the margin they are juce::String
 * objects constructed at start-up, and one is built from another, so the definitions cannot be
 * reordered freely.
 */
#include "foundation/Constants.h"

// The shared constants (but the colours, foundation/gui/Palette.cpp) live in this one translation
// unit, so their order of initialisation is the order of definition below.

const juce::String bundleIdentifier { "com.Halvenmark.Quenta" };
const juce::String productName { "Quenta" };
const juce::String productShortName { "Quent" };

namespace ParameterIDs
{
const juce::String size { "size" };
const juce::String decay { "decay" };
const juce::String lowFreqDecay { "lowFreqDecay" };
const juce::String lowFreqDecayCrossoverFreq { "lowFreqDecayCrossoverFreq" };
const juce::String diffusion { "diffusion" };
const juce::String density { "density" };
const juce::String lowDampFreqInHz { "lowDampFreqInHz" };
const juce::String highDampFreqInHz { "highDampFreqInHz" };
const juce::String bellDampFreqInHz { "bellDampFreqInHz" };
const juce::String bellDampGainInDecibels { "bellDampGainInDecibels" };
const juce::String bellDampQ { "bellDampQ" };
const juce::String lowEQGainInDecibels { "lowEQGainInDecibels" };
const juce::String lowEQFreqInHz { "lowEQFreqInHz" };
const juce::String highEQGainInDecibels { "highEQGainInDecibels" };
const juce::String highEQFreqInHz { "highEQFreqInHz" };
const juce::String lowCutFreqInHz { "lowCutFreqInHz" };
const juce::String movementAmt { "movementAmt" };
const juce::String movementSpeedInHz { "movementSpeedInHz" };
const juce::String earlyLateMix { "earlyLateMix" };
const juce::String spatialBalanceFrontBack { "spatialBalanceFrontBack" };
const juce::String spatialBalanceLeftRight { "spatialBalanceLeftRight" };
const juce::String spatialBalanceUpDown { "spatialBalanceUpDown" };
const juce::String wetLevel { "wetLevel" };
const juce::String mix { "mix" };
const juce::String bypass { "bypass" };
const juce::String analyzerMode { "analyzerMode" };
} // namespace ParameterIDs

const juce::String presetBarCategorySeparator { "\\" };
const juce::String presetCategorySeparator { "\\" };
// Reads presetCategorySeparator and so must stay below it; placed above, it would use a string not
// yet constructed. The result is two characters, a dot and a backslash.
const juce::String relativePathMarker { "." + presetCategorySeparator };
const juce::String presetErrorLogFileName { "errors.log" };

// Digits, both letter cases and the underscore: 63 characters, with no space, dot or hyphen among
// them.
const juce::String parameterIdAlphabet { "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_" };

const int presetBarMargin = 0;
