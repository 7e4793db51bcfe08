#pragma once

#include "visualisation/meters/MeterDataSourceBase.h"

#include <memory>
#include <vector>

class PeakMeterDataSourceListener;

// Measures the peak of its channels on the signal oversampled by two (so that peaks between
// samples count) and keeps a level with instant attack and timed release, a held peak and the
// highest peak since the last reset.
class PeakMeterDataSource : public MeterDataSourceBase<PeakMeterDataSourceListener>
{
public:
    struct Settings
    {
        float releaseMs = 300.0f;
        int holdMs = 1000;
        float holdReleaseMs = 1000.0f;
    };

    // Linear amplitudes, 1.0 = 0 dBFS.
    struct Levels
    {
        float level = 0.0f;
        float hold = 0.0f;
        float maxLevel = 0.0f;
    };

    PeakMeterDataSource (AudioBridge<float>* bridgeToUse, Settings settingsToUse, int oversamplingOrderToUse);
    ~PeakMeterDataSource() override;

    const std::vector<AudioBridgeChannelInfo>& getSelectedChannels() const override { return selectedChannels; }

    // One bit per bridge channel to measure.
    virtual juce::BigInteger getActiveChannels (const std::vector<AudioBridgeChannelInfo>& channelList) const;

    void resetMaxLevel();

    const Levels& getLevels() const noexcept { return levels; }
    const juce::BigInteger& getMask() const noexcept { return mask; }
    int getHoldLength() const noexcept { return holdLength; }
    const juce::dsp::Oversampling<float>* getOversampler() const noexcept { return oversampler.get(); }

    // Fraction of a value's distance to its target left after `seconds` with release time releaseMs.
    static float releaseCoefficient (float seconds, float releaseMs) noexcept;

protected:
    void processBlock (const juce::dsp::AudioBlock<const float>& block) override;
    void processSilence (int numSamples) override;
    void prepare (const std::vector<AudioBridgeChannelInfo>& channelList, double newSampleRate, int maxBlock) override;

private:
    float measurePeak (const juce::dsp::AudioBlock<const float>& block);
    void advanceHold (float peak, int numSamples);
    void notify();

    Settings settings;
    int oversamplingOrder;
    std::vector<AudioBridgeChannelInfo> selectedChannels;
    juce::BigInteger mask;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    Levels levels;
    int holdCounter = 0;
    int holdLength = 0;
    float ballisticsRate = 44100.0f;

    std::vector<const float*> channelPointers; // sized in prepare, so measuring allocates nothing
    int oversamplerBlock = 0;
};
