/*
 * Turns a channel configuration into meter components and keeps the data sources alive while the
 * meters point at them. Setting a configuration only stores it and triggers an update;
 * handleAsyncUpdate later rebuilds the row through the subclass's createMeter, createNameLabel and
 * layoutMeters. The spin lock guards the configuration, which may already be a newer one than the
 * sources on display.
 */
#include "visualisation/meters/MultiPeakMeterComponent.h"

#include "visualisation/meters/PeakMeterDataSourceSingle.h"

std::shared_ptr<MultiPeakMeterComponent::ChannelConfig>
MultiPeakMeterComponent::ChannelConfig::forDirection (AudioBridge<float>* bridge, const std::vector<AudioBridgeChannelInfo>& channels,
                                                      int direction)
{
    auto config = std::make_shared<ChannelConfig>();

    for (size_t i = 0; i < channels.size(); ++i)
    {
        if (channels[i].direction != direction)
            continue;

        // The source gets the index in the full channel list, not its place in this row: if only
        // channels 2 and 3 match, they become entries 0 and 1 but read bridge channels 2 and 3.
        config->dataSources.push_back (std::make_shared<PeakMeterDataSourceSingle> (bridge, PeakMeterDataSource::Settings { 300.0f, 1000, 1000.0f },
                                                                                    1, (int) i));
        config->channelNames.add (channels[i].name);
    }

    return config;
}

MultiPeakMeterComponent::MultiPeakMeterComponent (std::shared_ptr<ChannelConfig> config)
    : configuration (std::move (config))
{
    // The first build waits for the message loop because createMeter and layoutMeters are pure
    // virtual and cannot be reached from this constructor.
    triggerAsyncUpdate();
}

MultiPeakMeterComponent::~MultiPeakMeterComponent()
{
    cancelPendingUpdate();

    // The meters leave their sources before the sources may go.
    nameLabels.clear();
    meters.clear();
    sources.clear();
    configuration.reset();
}

void MultiPeakMeterComponent::setChannelConfig (std::shared_ptr<ChannelConfig> newConfig)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    configuration = std::move (newConfig);
    triggerAsyncUpdate();
}

int MultiPeakMeterComponent::getNumConfiguredSources() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return configuration != nullptr ? (int) configuration->dataSources.size() : 0;
}

std::unique_ptr<juce::Component> MultiPeakMeterComponent::createNameLabel (const juce::String&)
{
    return {};
}

void MultiPeakMeterComponent::handleAsyncUpdate()
{
    // Held through the whole rebuild and not re-entrant, so the overrides called below must not
    // call setChannelConfig or getNumConfiguredSources.
    const juce::SpinLock::ScopedLockType sl (lock);

    meters.clear();
    sources.clear();

    if (configuration != nullptr)
        sources = configuration->dataSources;

    meters.clear();
    nameLabels.clear();

    if (configuration != nullptr)
    {
        for (size_t i = 0; i < sources.size(); ++i)
        {
            const auto name = (int) i < configuration->channelNames.size() ? configuration->channelNames[(int) i]
                                                                           : juce::String ((int) i + 1);
            meters.push_back (createMeter (sources[i].get(), name));
            nameLabels.push_back (createNameLabel (name));
        }
    }

    layoutMeters (meters, nameLabels);
}

void MultiPeakMeterComponent::resized()
{
    layoutMeters (meters, nameLabels);
}
