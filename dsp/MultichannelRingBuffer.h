#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

// A fixed-size circular store of multichannel float audio. One writer publishes frames by an
// atomic write position; one reader (MultichannelRingBufferReader) may read at the same time.
// Resizing must not overlap any writer or reader.
class MultichannelRingBuffer
{
public:
    MultichannelRingBuffer() = default;
    ~MultichannelRingBuffer();

    // Keeps content and write position when the shape is unchanged; otherwise allocates zeroed
    // storage of the new shape and restarts at position 0.
    void setSize (int numChannels, int numSamples);

    // Frees the channel storage; the shape fields and the allocated flag stay as they are.
    void releaseStorage();

    // Appends the block's frames to ring channels firstChannel onwards and publishes each frame.
    void write (const juce::dsp::AudioBlock<float>& block, int firstChannel);

    // Appends the block's frames to ring channels 0 onwards, channel by channel, and publishes
    // them all at once: for a ring without a concurrent reader (a delay line).
    void writeBlock (const juce::dsp::AudioBlock<float>& block) noexcept;

    // Writes the block's frames into ring channels 0 onwards at and after the write position
    // without publishing them; a later write from the same position publishes them.
    void writeWithoutAdvancing (const juce::dsp::AudioBlock<float>& block);

    int getNumChannels() const noexcept { return numChannels; }
    int getNumSamples() const noexcept { return numSamples; }
    bool isAllocated() const noexcept { return allocated; }
    int getWritePosition() const noexcept { return writePosition.load(); }

    // Channel storage for readers that index the ring themselves (taps of a delay line).
    const float* getReadPointer (int channel) const noexcept { return channels[channel]; }
    float* getWritePointer (int channel) noexcept { return channels[channel]; }

    // Frames between readPosition and the published write position, in [0, numSamples).
    int getNumReady (int readPosition) const noexcept;

    // Sets every sample of every channel to 0; shape and write position stay.
    void clear() noexcept;

private:
    float** channels = nullptr;
    int numChannels = 0;
    int numSamples = 0;
    std::atomic<int> writePosition { 0 };
    bool allocated = false;

    JUCE_DECLARE_NON_COPYABLE (MultichannelRingBuffer)
};

// The reading side of a MultichannelRingBuffer, with its own read position.
class MultichannelRingBufferReader
{
public:
    // Starts at the ring's current write position: nothing is ready yet.
    explicit MultichannelRingBufferReader (const MultichannelRingBuffer& ring) noexcept;

    // Copies block.getNumSamples() frames of every ring channel into the block. The caller asks
    // for no more than getNumReady() frames and passes at least getNumChannels() channels.
    // Returns the number of frames copied (0 for an unallocated ring).
    int read (const juce::dsp::AudioBlock<float>& block) noexcept;

    // The reading thread owns the position; another thread may look at it to measure the fill.
    int getNumReady() const noexcept { return buffer->getNumReady (getReadPosition()); }
    int getReadPosition() const noexcept { return readPosition.load (std::memory_order_relaxed); }
    void setReadPosition (int newPosition) noexcept { readPosition.store (newPosition, std::memory_order_relaxed); }

private:
    std::atomic<int> readPosition { 0 };
    const MultichannelRingBuffer* buffer;
};
