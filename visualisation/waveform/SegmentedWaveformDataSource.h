#pragma once

#include "dsp/AudioBridge.h"
#include "dsp/MultichannelRingBuffer.h"

#include <vector>

// Cuts the bridge's audio into segments of fixed length and keeps, for each of the last
// segments, the lowest and highest sample of every bridge channel. Whole segments are reduced
// straight from the bridge's block; only the fragments at block edges pass through a small ring.
class SegmentedWaveformDataSource : public AudioBridge<float>::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // The segments were reset, or at least one was completed.
        virtual void segmentsChanged (SegmentedWaveformDataSource& source) = 0;
    };

    SegmentedWaveformDataSource (AudioBridge<float>& bridgeToUse, float segmentLengthSeconds, float historyLengthSeconds);
    ~SegmentedWaveformDataSource() override;

    void audioBlockArrived (const AudioBridge<float>& bridge, const juce::dsp::AudioBlock<const float>& block) override;
    void silenceArrived (const AudioBridge<float>& bridge, int numSamples) override;
    void bridgeConfigurationChanged (const AudioBridge<float>& bridge, double sampleRate, int numChannels, int fifoSize,
                                     const std::vector<AudioBridgeChannelInfo>& channels) override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    int getNumListeners() const noexcept { return listeners.size(); }

    void prepare (double sampleRate, int numChannelsToUse);
    void reset();
    void processBlock (const juce::dsp::AudioBlock<const float>& block);

    int getNumSegments() const noexcept { return numSegments; }
    float getSegmentSeconds() const noexcept { return segmentSeconds; }
    float getHistorySeconds() const noexcept { return historySeconds; }
    int getNumChannels() const noexcept { return numChannels; }
    int getSamplesPerSegment() const noexcept { return samplesPerSegment; }
    int getNumPendingSamples() const noexcept { return partialBuffer.getNumReady (partialReader.getReadPosition()); }

    // Readers hold the read lock while they look at the segments.
    juce::ReadWriteLock& getLock() const noexcept { return lock; }
    const juce::Array<juce::Array<juce::Range<float>>>& getSegments() const noexcept { return segments; }
    int getCurrentSegment() const noexcept { return currentSegment; }

private:
    void storeSegment (const float* const* channelData, int startSample);
    void storeSegmentFromRing();
    void advanceSegment() noexcept;
    void writeToRing (const juce::dsp::AudioBlock<const float>& block, int start, int length);
    void notify();

    int numSegments;
    float segmentSeconds;
    float historySeconds;
    int numChannels = 0;
    int samplesPerSegment = 0;
    mutable juce::ReadWriteLock lock;
    juce::Array<juce::Array<juce::Range<float>>> segments;
    int currentSegment = 0;
    MultichannelRingBuffer partialBuffer;
    MultichannelRingBufferReader partialReader { partialBuffer };
    AudioBridge<float>* bridge;
    juce::Array<Listener*> listeners;

    std::vector<float*> ringWritePointers; // the block's channels as the ring's writer takes them
    std::vector<const float*> blockPointers;
};
