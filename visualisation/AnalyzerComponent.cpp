/*
 * Lays out the band and keeps its two meters in step with the audio bridge's channels. The
 * constructor registers as a bridge listener and configures once from the current channels; later
 * changes arrive through the listener callback and take the same path. Each pass builds new meter
 * configurations and then redoes the layout.
 */
#include "visualisation/AnalyzerComponent.h"

AnalyzerComponent::AnalyzerComponent (TzSurroundReverbAudioProcessor& p)
    : processor (p),
      waveformSource (p.audioBridge, 0.01f, 3.0f),
      spectrumSource (p.audioBridge),
      analyzer (p.bundle, p.audioBridge, spectrumSource, waveformSource)
{
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    addAndMakeVisible (analyzer);

    processor.audioBridge.addListener (this);
    configure (processor.audioBridge.getChannelInfos());
}

AnalyzerComponent::~AnalyzerComponent()
{
    // Before any source or meter goes, so that the bridge never calls into a half-destroyed band.
    processor.audioBridge.removeListener (this);
}

void AnalyzerComponent::bridgeConfigurationChanged (const AudioBridge<float>&, double, int, int,
                                                    const std::vector<AudioBridgeChannelInfo>& channels)
{
    configure (channels);
}

void AnalyzerComponent::configure (const std::vector<AudioBridgeChannelInfo>& channels)
{
    // Each source reads the bridge channel at its own index, so the split is exact for any counts.
    inputConfig = MultiPeakMeterComponent::ChannelConfig::forDirection (&processor.audioBridge, channels, AudioBridgeChannelInfo::input);
    inputMeter.setChannelConfig (inputConfig);
    outputConfig = MultiPeakMeterComponent::ChannelConfig::forDirection (&processor.audioBridge, channels, AudioBridgeChannelInfo::output);
    outputMeter.setChannelConfig (outputConfig);
    // The meters' preferred widths feed the layout, so it is redone even though the band's own
    // size is unchanged.
    resized();
}

void AnalyzerComponent::resized()
{
    const auto w = juce::jmax (0, getWidth() - 20);
    const auto h = juce::jmax (0, getHeight() - 20);
    const auto a = juce::jmin (w, inputMeter.getPreferredWidth());
    inputMeter.setBounds (10, 10, a, h);

    const auto rest = w - a;
    const auto b = juce::jmin (rest, outputMeter.getPreferredWidth());
    outputMeter.setBounds (10 + a + rest - b, 10, b, h);

    // With a width of 600 and meters of 50, the input meter spans 10 to 60, the analyzer 80 to 520
    // and the output meter 540 to 590.
    analyzer.setBounds (a + 30, 10, juce::jmax (0, rest - b - 40), h);
}
