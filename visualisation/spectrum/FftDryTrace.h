/*
 * Fixes the direction to input and leaves the choice of channels, and following the bridge's
 * configuration, to the base class.
 */
#pragma once

#include "visualisation/spectrum/BridgeChannelRangeTrace.h"

// The waveform view's input trace.
class FftDryTrace : public BridgeChannelRangeTrace
{
public:
    FftDryTrace (AudioBridge<float>& bridgeToUse, juce::Colour line, juce::Colour fill, float thickness, float floorLevelDb,
                 float topLevelDb)
        : BridgeChannelRangeTrace (bridgeToUse, AudioBridgeChannelInfo::input, line, fill, thickness, floorLevelDb, topLevelDb)
    {
    }
};
