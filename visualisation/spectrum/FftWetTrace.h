/*
 * Fixes the direction to output, so the base class starts the range right after the last input
 * channel, whatever their number.
 */
#pragma once

#include "visualisation/spectrum/BridgeChannelRangeTrace.h"

// The waveform view's output trace.
class FftWetTrace : public BridgeChannelRangeTrace
{
public:
    FftWetTrace (AudioBridge<float>& bridgeToUse, juce::Colour line, juce::Colour fill, float thickness, float floorLevelDb,
                 float topLevelDb)
        : BridgeChannelRangeTrace (bridgeToUse, AudioBridgeChannelInfo::output, line, fill, thickness, floorLevelDb, topLevelDb)
    {
    }
};
