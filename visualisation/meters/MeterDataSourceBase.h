#pragma once

#include "dsp/AudioBridge.h"

#include <vector>

// The bridge side of a meter source: it takes part in the bridge exactly while it has
// listeners, keeps the bridge's configuration and hands blocks and silences to the measuring
// subclass. Everything runs on the message thread.
template <typename ListenerType>
class MeterDataSourceBase : private AudioBridge<float>::Listener
{
public:
    explicit MeterDataSourceBase (AudioBridge<float>* bridgeToUse) : bridge (bridgeToUse) {}

    // Does not leave the bridge: a source must lose its listeners before it goes.
    ~MeterDataSourceBase() override = default;

    void addListener (ListenerType* listener)
    {
        if (listener == nullptr || listeners.contains (listener))
            return;

        listeners.add (listener);

        if (listeners.size() != 1)
            return;

        if (bridge != nullptr)
        {
            bridge->addListener (this);
            bridgeConfigurationChanged (*bridge, bridge->getSampleRate(), bridge->getNumChannels(), bridge->getFifoSize(),
                                        bridge->getChannelInfos());
        }
        else
        {
            prepare (channels, sampleRate, largestBlock);
        }
    }

    void removeListener (ListenerType* listener)
    {
        if (! listeners.contains (listener))
            return;

        listeners.removeFirstMatchingValue (listener);

        if (listeners.isEmpty() && bridge != nullptr)
            bridge->removeListener (this);
    }

    int getNumListeners() const noexcept { return listeners.size(); }

    // The bridge's callbacks; public so that whoever owns the bridge's timer can drive them.
    void audioBlockArrived (const AudioBridge<float>&, const juce::dsp::AudioBlock<const float>& block) override
    {
        if (! listeners.isEmpty())
            processBlock (block);
    }

    void silenceArrived (const AudioBridge<float>&, int numSamples) override { processSilence (numSamples); }

    void bridgeConfigurationChanged (const AudioBridge<float>&, double newSampleRate, int, int fifoSize,
                                     const std::vector<AudioBridgeChannelInfo>& newChannels) override
    {
        sampleRate = newSampleRate;
        largestBlock = fifoSize;
        channels = newChannels;
        prepare (channels, sampleRate, largestBlock);
    }

    virtual const std::vector<AudioBridgeChannelInfo>& getSelectedChannels() const = 0;

protected:
    virtual void processBlock (const juce::dsp::AudioBlock<const float>& block) = 0;
    virtual void processSilence (int numSamples) = 0;
    virtual void prepare (const std::vector<AudioBridgeChannelInfo>& channelList, double newSampleRate, int maxBlock) = 0;

    // Last added first; a listener may remove listeners while it is called.
    template <typename Call>
    void callListeners (Call&& call)
    {
        for (int i = listeners.size() - 1; i >= 0; i = juce::jmin (i, listeners.size()) - 1)
            call (*listeners.getUnchecked (i));
    }

    juce::Array<ListenerType*> listeners;
    AudioBridge<float>* bridge = nullptr;
    double sampleRate = 44100.0;
    std::vector<AudioBridgeChannelInfo> channels;
    int largestBlock = 0;
};
