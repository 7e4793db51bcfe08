#pragma once

#include "visualisation/meters/PeakMeterDataSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// A row of channel meters, rebuilt asynchronously whenever it is handed a new configuration.
class MultiPeakMeterComponent : public juce::Component, private juce::AsyncUpdater
{
public:
    // One meter row; never changed once built.
    struct ChannelConfig
    {
        std::vector<std::shared_ptr<PeakMeterDataSource>> dataSources;
        juce::StringArray channelNames;

        // One two-times oversampled single-channel source per channel of the given direction,
        // each reading the bridge channel at its own index, named after the channel.
        static std::shared_ptr<ChannelConfig> forDirection (AudioBridge<float>* bridge,
                                                            const std::vector<AudioBridgeChannelInfo>& channels, int direction);
    };

    explicit MultiPeakMeterComponent (std::shared_ptr<ChannelConfig> config);
    ~MultiPeakMeterComponent() override;

    void setChannelConfig (std::shared_ptr<ChannelConfig> newConfig);

    // Runs a pending rebuild now, as the message loop would.
    void rebuildIfPending() { handleUpdateNowIfNeeded(); }

    void resized() override;

    int getNumMeters() const noexcept { return (int) meters.size(); }
    juce::Component* getMeter (int index) const { return meters[(size_t) index].get(); }
    int getNumConfiguredSources() const;

protected:
    virtual void layoutMeters (std::vector<std::unique_ptr<juce::Component>>& meterList,
                               std::vector<std::unique_ptr<juce::Component>>& labelList) = 0;
    virtual std::unique_ptr<juce::Component> createMeter (PeakMeterDataSource* source, const juce::String& channelName) = 0;
    virtual std::unique_ptr<juce::Component> createNameLabel (const juce::String& channelName);

private:
    void handleAsyncUpdate() override;

    mutable juce::SpinLock lock;
    std::shared_ptr<ChannelConfig> configuration;
    std::vector<std::shared_ptr<PeakMeterDataSource>> sources;
    std::vector<std::unique_ptr<juce::Component>> meters;
    std::vector<std::unique_ptr<juce::Component>> nameLabels;
};
