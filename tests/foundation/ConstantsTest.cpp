/*
 * Holds the shared constants to literal values, so that changing one by accident fails here. The
 * parameter IDs are also checked as a group, for permitted characters and for uniqueness, and the
 * preset path marker is tried on sample names.
 */
#include "foundation/Constants.h"

#include <gtest/gtest.h>

TEST (Constants, IdentityStrings)
{
    EXPECT_EQ (bundleIdentifier, "com.Halvenmark.Quenta");
    EXPECT_EQ (productName, "Quenta");
    EXPECT_EQ (productShortName, "Quent");
}

TEST (Constants, ParameterIdsAreNamedLikeTheirValuesAndSanitiseToThemselves)
{
    // Each row points at the constant itself, next to the text it must hold.
    const std::pair<const juce::String*, const char*> ids[] = {
        { &ParameterIDs::size, "size" },
        { &ParameterIDs::decay, "decay" },
        { &ParameterIDs::lowFreqDecay, "lowFreqDecay" },
        { &ParameterIDs::lowFreqDecayCrossoverFreq, "lowFreqDecayCrossoverFreq" },
        { &ParameterIDs::diffusion, "diffusion" },
        { &ParameterIDs::density, "density" },
        { &ParameterIDs::lowDampFreqInHz, "lowDampFreqInHz" },
        { &ParameterIDs::highDampFreqInHz, "highDampFreqInHz" },
        { &ParameterIDs::bellDampFreqInHz, "bellDampFreqInHz" },
        { &ParameterIDs::bellDampGainInDecibels, "bellDampGainInDecibels" },
        { &ParameterIDs::bellDampQ, "bellDampQ" },
        { &ParameterIDs::lowEQGainInDecibels, "lowEQGainInDecibels" },
        { &ParameterIDs::lowEQFreqInHz, "lowEQFreqInHz" },
        { &ParameterIDs::highEQGainInDecibels, "highEQGainInDecibels" },
        { &ParameterIDs::highEQFreqInHz, "highEQFreqInHz" },
        { &ParameterIDs::lowCutFreqInHz, "lowCutFreqInHz" },
        { &ParameterIDs::movementAmt, "movementAmt" },
        { &ParameterIDs::movementSpeedInHz, "movementSpeedInHz" },
        { &ParameterIDs::earlyLateMix, "earlyLateMix" },
        { &ParameterIDs::spatialBalanceFrontBack, "spatialBalanceFrontBack" },
        { &ParameterIDs::spatialBalanceLeftRight, "spatialBalanceLeftRight" },
        { &ParameterIDs::spatialBalanceUpDown, "spatialBalanceUpDown" },
        { &ParameterIDs::wetLevel, "wetLevel" },
        { &ParameterIDs::mix, "mix" },
        { &ParameterIDs::bypass, "bypass" },
        { &ParameterIDs::analyzerMode, "analyzerMode" },
    };

    juce::StringArray seen;
    for (const auto& [constant, value] : ids)
    {
        EXPECT_EQ (*constant, value);
        // retainCharacters drops whatever is not in the alphabet, so an unchanged string proves
        // that the ID has no character outside it.
        EXPECT_EQ (constant->retainCharacters (parameterIdAlphabet), *constant) << value;
        seen.addIfNotAlreadyThere (*constant);
    }
    // Duplicates were not added above, so two constants with the same value would leave fewer than
    // the 26 rows of the list. A new row needs this number raised too.
    EXPECT_EQ (seen.size(), 26);
}

TEST (Constants, PresetSeparatorsAndFiles)
{
    EXPECT_EQ (presetBarCategorySeparator, "\\");
    EXPECT_EQ (presetCategorySeparator, "\\");
    // Two characters once the escape is resolved: a dot and one backslash.
    EXPECT_EQ (relativePathMarker, ".\\");
    EXPECT_EQ (presetErrorLogFileName, "errors.log");
    EXPECT_EQ (presetBarMargin, 0);

    // The marker counts anywhere in the text, not just at its start. A dot alone is no match, so
    // "Hall 2.1" stays an ordinary name.
    EXPECT_TRUE (juce::String ("Sub.\\Name").contains (relativePathMarker));
    EXPECT_FALSE (juce::String ("Hall 2.1").contains (relativePathMarker));
}
