/*
 * Declares the component that joins the bridge, the meters and the analyzer views. Member order
 * matters here, because the views and meters are built from members declared above them and are
 * destroyed before them. The meter configurations are replaced as a pair whenever the bridge's
 * channels change.
 */
#pragma once

#include "processor/PluginProcessor.h"
#include "visualisation/meters/CombinedPeakMeterComponent.h"
#include "visualisation/spectrum/DryWetFftDisplayDataSource.h"
#include "visualisation/MultiAnalyzerComponent.h"
#include "visualisation/waveform/SegmentedWaveformDataSource.h"

// The editor's analyzer band: the input meter, the analyzer views and the output meter. It owns
// the views' audio sources and builds one meter source per bridge channel, split by direction.
class AnalyzerComponent : public juce::Component,
                          private AudioBridge<float>::Listener
{
public:
    explicit AnalyzerComponent (TzSurroundReverbAudioProcessor& processor);
    ~AnalyzerComponent() override;

    void resized() override;

    CombinedPeakMeterComponent& getInputMeter() noexcept { return inputMeter; }
    CombinedPeakMeterComponent& getOutputMeter() noexcept { return outputMeter; }
    MultiAnalyzerComponent& getAnalyzer() noexcept { return analyzer; }
    // Returns the current configuration. A caller that keeps the pointer holds the old one after
    // the next channel change.
    std::shared_ptr<MultiPeakMeterComponent::ChannelConfig> getInputConfig() const { return inputConfig; }
    std::shared_ptr<MultiPeakMeterComponent::ChannelConfig> getOutputConfig() const { return outputConfig; }

private:
    // The band itself needs only configuration changes, so audio and silence callbacks do nothing.
    void audioBlockArrived (const AudioBridge<float>&, const juce::dsp::AudioBlock<const float>&) override {}
    void silenceArrived (const AudioBridge<float>&, int) override {}
    void bridgeConfigurationChanged (const AudioBridge<float>& bridge, double sampleRate, int numChannels, int fifoSize,
                                     const std::vector<AudioBridgeChannelInfo>& channels) override;
    void configure (const std::vector<AudioBridgeChannelInfo>& channels);

    TzSurroundReverbAudioProcessor& processor;
    // Both are still null when the meters below are constructed; configure() fills them from the
    // constructor's body.
    std::shared_ptr<MultiPeakMeterComponent::ChannelConfig> inputConfig, outputConfig;
    CombinedPeakMeterComponent inputMeter { inputConfig, true };
    CombinedPeakMeterComponent outputMeter { outputConfig, false };
    // The two sources must stay above the analyzer, which is constructed with references to them.
    SegmentedWaveformDataSource waveformSource;
    DryWetFftDisplayDataSource spectrumSource;
    MultiAnalyzerComponent analyzer;

    JUCE_DECLARE_NON_COPYABLE (AnalyzerComponent)
};
