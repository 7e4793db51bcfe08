/*
 * Splits spectrum analysis between this base, which buffers, windows and transforms, and a
 * subclass, which decides how many traces there are and which channels feed them. Listeners
 * receive the result through spectrumArrived(), called from within processBlock().
 */
#pragma once

#include "dsp/AudioBridge.h"
#include "dsp/MultichannelRingBuffer.h"

#include <memory>
#include <vector>

// Turns each block the bridge delivers into one 256-point magnitude spectrum per trace, over
// the newest 256 samples of each trace. Registered with the bridge only while it has listeners.
class FftDisplayDataSource : public AudioBridge<float>::Listener
{
public:
    // Both members refer to storage owned elsewhere. The source reuses its buffer for the next
    // block, so a listener has to copy what it wants to keep.
    struct SpectrumData
    {
        juce::dsp::AudioBlock<float> magnitudes; // linear magnitude per bin, one channel per trace
        const std::vector<float>* frequencies = nullptr;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void spectrumArrived (FftDisplayDataSource& source, const SpectrumData& data, float secondsElapsed) = 0;
    };

    explicit FftDisplayDataSource (AudioBridge<float>& bridgeToUse);
    ~FftDisplayDataSource() override;

    void audioBlockArrived (const AudioBridge<float>& bridge, const juce::dsp::AudioBlock<const float>& block) override;
    void silenceArrived (const AudioBridge<float>& bridge, int numSamples) override;
    void bridgeConfigurationChanged (const AudioBridge<float>& bridge, double newSampleRate, int numChannels, int fifoSize,
                                     const std::vector<AudioBridgeChannelInfo>& channels) override;

    virtual int getNumTraces (int numBridgeChannels) const = 0;
    // The traces arrive cleared and as long as the input, which may be just the end of a long
    // block.
    virtual void mixChannelsIntoTraces (const juce::dsp::AudioBlock<const float>& input, const juce::dsp::AudioBlock<float>& traces) = 0;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    int getNumListeners() const noexcept { return listeners.size(); }

    void prepare (double newSampleRate, int numChannels, int fifoSize);
    // Returns without calling a listener until prepare() has run with at least one trace and a
    // FIFO size above zero.
    void processBlock (const juce::dsp::AudioBlock<const float>& block);

    static constexpr int fftOrder = 8;
    static constexpr int fftSize = 1 << fftOrder;

    double getSampleRate() const noexcept { return sampleRate; }
    int getPreparedNumTraces() const noexcept { return numTraces; }
    const std::vector<float>& getBinFrequencies() const noexcept { return binFrequencies; }

protected:
    // Lets a subclass look up the direction of a channel while mixing.
    const std::vector<AudioBridgeChannelInfo>& getChannelInfos() const noexcept { return channelInfos; }

private:
    void fillWindow();

    juce::CriticalSection lock;
    double sampleRate = 44100.0;
    int numTraces = 0;
    juce::Array<float> window;
    std::unique_ptr<juce::dsp::FFT> fft;
    juce::AudioBuffer<float> fftBuffer;
    // Holds one mixed block; its length, the FIFO size, caps how many samples of a block are used.
    juce::AudioBuffer<float> traceBuffer;
    std::vector<float> binFrequencies;
    MultichannelRingBuffer history;
    // Must outlive the registration. Only the removal of the last listener unregisters the source,
    // so all have to be gone before it is destroyed.
    AudioBridge<float>* bridge;
    std::vector<AudioBridgeChannelInfo> channelInfos;
    juce::Array<Listener*> listeners;
};
