#pragma once

#include "visualisation/spectrum/BridgeChannelRangeTrace.h"

// The waveform view's input and output traces: one trace, told apart only by the direction of
// the bridge channels it covers.
template <AudioBridgeChannelInfo::Direction covered>
class FftDirectionTrace : public BridgeChannelRangeTrace
{
public:
    FftDirectionTrace (AudioBridge<float>& bridgeToUse, juce::Colour line, juce::Colour fill, float thickness,
                       float floorLevelDb, float topLevelDb)
        : BridgeChannelRangeTrace (bridgeToUse, covered, line, fill, thickness, floorLevelDb, topLevelDb)
    {
    }
};

using FftDryTrace = FftDirectionTrace<AudioBridgeChannelInfo::input>;
using FftWetTrace = FftDirectionTrace<AudioBridgeChannelInfo::output>;
