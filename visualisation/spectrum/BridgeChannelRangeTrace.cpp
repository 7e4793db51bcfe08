/*
 * Keeps the channel range of a waveform trace in step with the bridge. The constructor sets it
 * from the current channel list, and each later configuration change sets it again and marks the
 * trace dirty.
 */
#include "visualisation/spectrum/BridgeChannelRangeTrace.h"

BridgeChannelRangeTrace::BridgeChannelRangeTrace (AudioBridge<float>& bridgeToUse, int directionToCover, juce::Colour line,
                                                  juce::Colour fill, float thickness, float floorLevelDb, float topLevelDb)
    : ScalableLogAudioTrace (line, fill, thickness, floorLevelDb, topLevelDb), bridge (bridgeToUse), direction (directionToCover)
{
    bridge.addListener (this);
    setChannelRange (bridge.getChannelInfos());
}

BridgeChannelRangeTrace::~BridgeChannelRangeTrace()
{
    bridge.removeListener (this);
}

void BridgeChannelRangeTrace::bridgeConfigurationChanged (const AudioBridge<float>&, double, int, int,
                                                          const std::vector<AudioBridgeChannelInfo>& channels)
{
    setChannelRange (channels);
    dirty = true;
}

void BridgeChannelRangeTrace::setChannelRange (const std::vector<AudioBridgeChannelInfo>& channels)
{
    const auto numInputs = (int) std::count_if (channels.begin(), channels.end(),
                                                [] (const AudioBridgeChannelInfo& c) { return c.direction == AudioBridgeChannelInfo::input; });

    // Both ends are inclusive. With two inputs and two outputs, the input side covers 0 to 1 and
    // the output side 2 to 3. A side without channels ends one below its start, as in 0 to -1.
    if (direction == AudioBridgeChannelInfo::input)
    {
        firstChannel = 0;
        lastChannel = numInputs - 1;
    }
    else
    {
        firstChannel = numInputs;
        lastChannel = (int) channels.size() - 1;
    }
}
