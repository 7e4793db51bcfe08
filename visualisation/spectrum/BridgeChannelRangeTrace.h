#pragma once

#include "visualisation/waveform/WaveformDisplayComponent.h"

// A waveform trace over the bridge channels of one direction, told by each channel's direction
// (the bridge lists all inputs, then all outputs). Registered with the bridge for its lifetime.
class BridgeChannelRangeTrace : public WaveformDisplayComponent::ScalableLogAudioTrace, public AudioBridge<float>::Listener
{
public:
    BridgeChannelRangeTrace (AudioBridge<float>& bridgeToUse, int directionToCover, juce::Colour line, juce::Colour fill,
                             float thickness, float floorLevelDb, float topLevelDb);
    ~BridgeChannelRangeTrace() override;

    void audioBlockArrived (const AudioBridge<float>&, const juce::dsp::AudioBlock<const float>&) override {}
    void silenceArrived (const AudioBridge<float>&, int) override {}
    void bridgeConfigurationChanged (const AudioBridge<float>& bridge, double sampleRate, int numChannels, int fifoSize,
                                     const std::vector<AudioBridgeChannelInfo>& channels) override;

private:
    void setChannelRange (const std::vector<AudioBridgeChannelInfo>& channels);

    AudioBridge<float>& bridge;
    int direction;
};
