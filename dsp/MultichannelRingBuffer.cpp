/*
 * Keeps one heap array per channel and a write position that wraps from numSamples - 1 to 0. The
 * publishing writers copy samples first and move the atomic position afterwards; a reader measures
 * its distance to that position and copies from its own. Equal positions mean empty, so at most
 * numSamples - 1 frames count as ready. Writers never look at a reader's position, so the reader
 * has to keep up. Until setSize has run, writes and reads return without doing anything.
 */
#include "dsp/MultichannelRingBuffer.h"

MultichannelRingBuffer::~MultichannelRingBuffer()
{
    if (allocated)
        releaseStorage();
}

void MultichannelRingBuffer::setSize (int newNumChannels, int newNumSamples)
{
    newNumChannels = juce::jmax (0, newNumChannels);
    newNumSamples = juce::jmax (0, newNumSamples);

    // The pointer test matters after releaseStorage, which leaves the shape and the flag as they
    // were: asking for the same shape again must then allocate.
    if (allocated && channels != nullptr && newNumChannels == numChannels && newNumSamples == numSamples)
        return;

    // Must run while numChannels still holds the old count, since that is the number of arrays to
    // delete.
    releaseStorage();

    channels = new float*[(size_t) juce::jmax (1, newNumChannels)];
    for (int c = 0; c < newNumChannels; ++c)
        channels[c] = new float[(size_t) juce::jmax (1, newNumSamples)]();

    numChannels = newNumChannels;
    numSamples = newNumSamples;
    allocated = true;
    writePosition.store (0);
}

void MultichannelRingBuffer::releaseStorage()
{
    if (channels == nullptr)
        return;

    for (int c = 0; c < numChannels; ++c)
        delete[] channels[c];

    delete[] channels;
    // The null pointer makes a second call, or the destructor after an explicit release, return
    // early instead of deleting twice.
    channels = nullptr;
}

void MultichannelRingBuffer::write (const juce::dsp::AudioBlock<float>& block, int firstChannel)
{
    const auto length = (int) block.getNumSamples();

    if (length < 1 || numSamples < 1 || channels == nullptr)
        return;

    // A first channel outside the ring copies nothing; the frames are still published.
    const auto channelCount = firstChannel < 0 ? 0 : juce::jmin ((int) block.getNumChannels(), numChannels - firstChannel);
    auto position = writePosition.load();

    for (int s = 0; s < length; ++s)
    {
        for (int c = 0; c < channelCount; ++c)
            channels[firstChannel + c][position] = block.getSample (c, s);

        if (++position >= numSamples)
            position = 0;

        // Moving the position only after the frame's samples are stored means that a reader which
        // sees the new position also sees those samples.
        writePosition.exchange (position);
    }
}

void MultichannelRingBuffer::writeBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto length = (int) block.getNumSamples();

    if (length < 1 || numSamples < 1 || channels == nullptr)
        return;

    // Of a block longer than the ring only the last numSamples frames stay.
    const auto skipped = length > numSamples ? length - numSamples : 0;
    const auto kept = length - skipped;
    // Skipped frames still advance the start, so the position ends where a full write would have
    // left it. With 8 frames, position 5 and a block of 10: skipped = 2, kept = 8, start = 7, one
    // frame goes to index 7, seven go to 0 to 6, and the position becomes 7.
    const auto start = (writePosition.load() + skipped) % numSamples;
    const auto firstPart = juce::jmin (kept, numSamples - start);
    const auto channelCount = juce::jmin ((int) block.getNumChannels(), numChannels);

    for (int c = 0; c < channelCount; ++c)
    {
        const auto* source = block.getChannelPointer ((size_t) c) + skipped;
        std::copy (source, source + firstPart, channels[c] + start);
        std::copy (source + firstPart, source + kept, channels[c]);
    }

    // start + kept is at most 2 * numSamples - 1, so one subtraction is enough to wrap it.
    const auto position = start + kept;
    writePosition.store (position >= numSamples ? position - numSamples : position);
}

void MultichannelRingBuffer::writeWithoutAdvancing (const juce::dsp::AudioBlock<float>& block)
{
    const auto length = (int) block.getNumSamples();

    if (length < 1 || numSamples < 1 || channels == nullptr)
        return;

    const auto channelCount = juce::jmin ((int) block.getNumChannels(), numChannels);
    // Every channel starts from this same position, which is not stored back, so getNumReady does
    // not count these frames. A block longer than the ring wraps over its own first frames.
    const auto start = writePosition.load();

    for (int c = 0; c < channelCount; ++c)
    {
        const auto* source = block.getChannelPointer ((size_t) c);
        auto* destination = channels[c];
        auto position = start;

        for (int s = 0; s < length; ++s)
        {
            destination[position] = source[s];

            if (++position >= numSamples)
                position = 0;
        }
    }
}

int MultichannelRingBuffer::getNumReady (int readPosition) const noexcept
{
    if (numSamples < 1)
        return 0;

    // With 8 frames, write position 2 and read position 6, the difference -4 becomes 4 ready
    // frames. A read position far outside the ring, such as 20, gives -10 and is reported as 0.
    auto ready = writePosition.load() - readPosition;

    if (ready < 0)
        ready += numSamples;

    return (ready >= 0 && ready < numSamples) ? ready : 0;
}

void MultichannelRingBuffer::clear() noexcept
{
    if (channels == nullptr)
        return;

    for (int c = 0; c < numChannels; ++c)
        std::fill (channels[c], channels[c] + numSamples, 0.0f);
}

// Only the address of the ring is kept, so the ring must outlive the reader.
MultichannelRingBufferReader::MultichannelRingBufferReader (const MultichannelRingBuffer& ring) noexcept
    : readPosition (ring.getWritePosition()), buffer (&ring)
{
}

int MultichannelRingBufferReader::read (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto length = (int) block.getNumSamples();
    const auto numSamples = buffer->getNumSamples();

    if (length < 1 || numSamples < 1 || ! buffer->isAllocated())
        return 0;

    auto start = getReadPosition();

    // A position left over from a larger ring may lie past the end after a resize; reading then
    // restarts at 0.
    if (start < 0 || start >= numSamples)
        start = 0;

    const auto channelCount = juce::jmin ((int) block.getNumChannels(), buffer->getNumChannels());
    auto position = start;

    for (int c = 0; c < channelCount; ++c)
    {
        const auto* source = buffer->getReadPointer (c);
        auto* destination = block.getChannelPointer ((size_t) c);
        position = start;

        for (int s = 0; s < length; ++s)
        {
            destination[s] = source[position];

            if (++position >= numSamples)
                position = 0;
        }
    }

    // With no channel to copy, the position still moves on by length, so the frames count as
    // consumed.
    if (channelCount < 1)
    {
        for (int s = 0; s < length; ++s)
            if (++position >= numSamples)
                position = 0;
    }

    setReadPosition (position);
    return length;
}
