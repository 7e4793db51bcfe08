/*
 * Builds a mask with the one configured channel, which the base class asks for in prepare and
 * measures by. An index outside the channel list gives an empty mask, and the peak then measures
 * as 0.
 */
#include "visualisation/meters/PeakMeterDataSourceSingle.h"

PeakMeterDataSourceSingle::PeakMeterDataSourceSingle (AudioBridge<float>* bridgeToUse, Settings settingsToUse,
                                                      int oversamplingOrderToUse, int channelIndexToUse)
    : PeakMeterDataSource (bridgeToUse, settingsToUse, oversamplingOrderToUse), channelIndex (channelIndexToUse)
{
}

juce::BigInteger PeakMeterDataSourceSingle::getActiveChannels (const std::vector<AudioBridgeChannelInfo>& channelList) const
{
    juce::BigInteger bits;

    if (channelIndex >= 0 && channelIndex < (int) channelList.size())
        bits.setBit (channelIndex);

    return bits;
}
