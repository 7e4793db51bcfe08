/*
 * Narrows the base class's channel mask to a single bit, so that its measuring, hold and release
 * work on the channel index given at construction.
 */
#pragma once

#include "visualisation/meters/PeakMeterDataSource.h"

// A peak meter source on one bridge channel.
class PeakMeterDataSourceSingle : public PeakMeterDataSource
{
public:
    PeakMeterDataSourceSingle (AudioBridge<float>* bridgeToUse, Settings settingsToUse, int oversamplingOrderToUse, int channelIndexToUse);

    juce::BigInteger getActiveChannels (const std::vector<AudioBridgeChannelInfo>& channelList) const override;

    int getChannelIndex() const noexcept { return channelIndex; }

private:
    int channelIndex;
};
