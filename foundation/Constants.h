/*
 * Gives the program one shared set of names: each entry is extern and defined once, in
 * foundation/Constants.cpp, so all users see the same object. The strings are constructed at
 * start-up, and the order between translation units is not fixed, so a global object elsewhere
 * must not read them in its own constructor. Code that runs after static initialisation can read
 * them in any order.
 */
#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

// Identity
extern const juce::String bundleIdentifier;
extern const juce::String productName;
extern const juce::String productShortName;

// Parameter IDs, named like their values.
namespace ParameterIDs
{
extern const juce::String size;
extern const juce::String decay;
extern const juce::String lowFreqDecay;
extern const juce::String lowFreqDecayCrossoverFreq;
extern const juce::String diffusion;
extern const juce::String density;
extern const juce::String lowDampFreqInHz;
extern const juce::String highDampFreqInHz;
extern const juce::String bellDampFreqInHz;
extern const juce::String bellDampGainInDecibels;
extern const juce::String bellDampQ;
extern const juce::String lowEQGainInDecibels;
extern const juce::String lowEQFreqInHz;
extern const juce::String highEQGainInDecibels;
extern const juce::String highEQFreqInHz;
extern const juce::String lowCutFreqInHz;
extern const juce::String movementAmt;
extern const juce::String movementSpeedInHz;
extern const juce::String earlyLateMix;
extern const juce::String spatialBalanceFrontBack;
extern const juce::String spatialBalanceLeftRight;
extern const juce::String spatialBalanceUpDown;
extern const juce::String wetLevel;
extern const juce::String mix;
extern const juce::String bypass;
extern const juce::String analyzerMode;
} // namespace ParameterIDs

// Preset names and files
extern const juce::String presetBarCategorySeparator;
extern const juce::String presetCategorySeparator;
// A dot followed by presetCategorySeparator, so it changes whenever that separator does.
extern const juce::String relativePathMarker;
extern const juce::String presetErrorLogFileName;

// Characters a parameter ID may hold.
extern const juce::String parameterIdAlphabet;

// Margin of the top bar's preset-bar layout.
extern const int presetBarMargin;
