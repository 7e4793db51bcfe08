/*
 * Reduces incoming audio to one minimum and maximum per channel and segment, kept in a circular
 * array that readers walk backwards from currentSegment. The first listener attaches the object to
 * the bridge and the last one to leave detaches it, so audio is only followed while somebody is
 * interested. A configuration change goes through prepare, which sizes the buffers and clears the
 * history before further blocks are cut up. Writers change the segments and currentSegment under
 * the write lock and notify listeners after releasing it.
 */
#include "visualisation/waveform/SegmentedWaveformDataSource.h"

#include <cmath>
#include <limits>

namespace
{
juce::Range<float> joined (juce::Range<float> a, juce::Range<float> b) noexcept
{
    return { juce::jmin (a.getStart(), b.getStart()), juce::jmax (a.getEnd(), b.getEnd()) };
}
} // namespace

SegmentedWaveformDataSource::SegmentedWaveformDataSource (AudioBridge<float>& bridgeToUse, float segmentLengthSeconds,
                                                          float historyLengthSeconds)
    : numSegments ((int) std::ceil (historyLengthSeconds / segmentLengthSeconds)),
      segmentSeconds (segmentLengthSeconds),
      historySeconds (historyLengthSeconds),
      bridge (&bridgeToUse)
{
}

SegmentedWaveformDataSource::~SegmentedWaveformDataSource() = default;

void SegmentedWaveformDataSource::audioBlockArrived (const AudioBridge<float>&, const juce::dsp::AudioBlock<const float>& block)
{
    processBlock (block);
}

// Nothing is stored and nobody is notified here, so this call doesn't move the history on.
void SegmentedWaveformDataSource::silenceArrived (const AudioBridge<float>&, int) {}

void SegmentedWaveformDataSource::bridgeConfigurationChanged (const AudioBridge<float>&, double sampleRate, int numChannelsToUse, int,
                                                              const std::vector<AudioBridgeChannelInfo>&)
{
    prepare (sampleRate, numChannelsToUse);
}

// Null and repeated listeners are ignored. The first one also triggers prepare, since
// configuration changes went unheard while detached; that clears the history and calls the new
// listener back before this method returns.
void SegmentedWaveformDataSource::addListener (Listener* listener)
{
    if (listener == nullptr || listeners.contains (listener))
        return;

    listeners.add (listener);

    if (listeners.size() == 1)
    {
        bridge->addListener (this);
        prepare (bridge->getSampleRate(), bridge->getNumChannels());
    }
}

void SegmentedWaveformDataSource::removeListener (Listener* listener)
{
    if (! listeners.contains (listener))
        return;

    listeners.removeFirstMatchingValue (listener);

    if (listeners.isEmpty())
        bridge->removeListener (this);
}

// The ring is at least one sample longer than a segment, so a whole pending segment can't bring
// the write position round to the read position.
void SegmentedWaveformDataSource::prepare (double sampleRate, int numChannelsToUse)
{
    numChannels = juce::jmax (0, numChannelsToUse);
    partialBuffer.setSize (numChannels, (int) std::ceil ((double) segmentSeconds * sampleRate) + 1);

    // Nothing pending: a fragment of the old rate must not count toward a segment of the new one.
    partialReader.setReadPosition (partialBuffer.getWritePosition());

    samplesPerSegment = (int) std::round ((double) segmentSeconds * sampleRate);
    ringWritePointers.assign ((size_t) juce::jmax (1, numChannels), nullptr);
    blockPointers.assign ((size_t) juce::jmax (1, numChannels), nullptr);
    reset();
}

void SegmentedWaveformDataSource::reset()
{
    {
        const juce::ScopedWriteLock writeLock (lock);
        // NaN marks a segment that has not been filled, as distinct from silence, which is stored
        // as 0 to 0. currentSegment may stay where it is, because every entry is now equally
        // empty.
        const auto nan = std::numeric_limits<float>::quiet_NaN();
        juce::Array<juce::Range<float>> empty;
        empty.insertMultiple (0, juce::Range<float> (nan, nan), numChannels);

        segments.clearQuick();
        segments.insertMultiple (0, empty, numSegments + 1);
    }

    notify();
}

// Called with the write lock held. There is one entry more than numSegments, and currentSegment
// names the one to be overwritten next, so the newest segment lies just before it.
void SegmentedWaveformDataSource::advanceSegment() noexcept
{
    currentSegment = (currentSegment + 1) % (numSegments + 1);
}

void SegmentedWaveformDataSource::storeSegment (const float* const* channelData, int startSample)
{
    const juce::ScopedWriteLock writeLock (lock);
    auto& entry = segments.getReference (currentSegment);

    for (int c = 0; c < numChannels && c < entry.size(); ++c)
        entry.setUnchecked (c, channelData[c] != nullptr
                                   ? juce::FloatVectorOperations::findMinAndMax (channelData[c] + startSample, samplesPerSegment)
                                   : juce::Range<float>());

    advanceSegment();
}

// Needs a whole segment pending, which the caller checks. The segment may wrap: in a ring of 442
// with 441 samples per segment and a read position of 400, 42 samples come from the end and 399
// from the start, and the read position becomes 399.
void SegmentedWaveformDataSource::storeSegmentFromRing()
{
    const auto length = partialBuffer.getNumSamples();
    const auto start = partialReader.getReadPosition();
    const auto first = juce::jmin (samplesPerSegment, length - start);
    const auto second = samplesPerSegment - first;

    {
        const juce::ScopedWriteLock writeLock (lock);
        auto& entry = segments.getReference (currentSegment);

        for (int c = 0; c < numChannels && c < entry.size(); ++c)
        {
            const auto* data = partialBuffer.getReadPointer (c);
            auto range = juce::FloatVectorOperations::findMinAndMax (data + start, first);

            if (second > 0)
                range = joined (range, juce::FloatVectorOperations::findMinAndMax (data, second));

            entry.setUnchecked (c, range);
        }

        advanceSegment();
    }

    partialReader.setReadPosition ((start + samplesPerSegment) % length);
}

void SegmentedWaveformDataSource::writeToRing (const juce::dsp::AudioBlock<const float>& block, int start, int length)
{
    if (length < 1)
        return;

    const auto channelCount = juce::jmin ((int) block.getNumChannels(), (int) ringWritePointers.size());

    // The ring only reads from the block it is given.
    for (int c = 0; c < channelCount; ++c)
        ringWritePointers[(size_t) c] = const_cast<float*> (block.getChannelPointer ((size_t) c));

    partialBuffer.write (juce::dsp::AudioBlock<float> (ringWritePointers.data(), (size_t) channelCount, (size_t) start, (size_t) length), 0);
}

// With 441 samples per segment and 100 pending, a block of 1024 first gives 341 samples to
// complete the pending segment, then yields one whole segment directly, and leaves 242 in the
// ring. On return fewer samples than a segment are pending.
void SegmentedWaveformDataSource::processBlock (const juce::dsp::AudioBlock<const float>& block)
{
    const auto n = (int) block.getNumSamples();

    // A segment length of zero would keep the loop over whole segments from ending.
    if (numChannels < 1 || samplesPerSegment < 1 || n < 1)
        return;

    // One pointer per source channel; channels the block lacks are stored as silence.
    const auto blockChannels = juce::jmin ((int) block.getNumChannels(), numChannels);

    for (int c = 0; c < numChannels; ++c)
        blockPointers[(size_t) c] = c < blockChannels ? block.getChannelPointer ((size_t) c) : nullptr;

    const auto* const* channelData = blockPointers.data();

    int consumed = 0;
    bool completed = false;
    const auto pending = getNumPendingSamples();

    if (pending > 0)
    {
        const auto toWrite = juce::jlimit (0, n, samplesPerSegment - pending);
        writeToRing (block, 0, toWrite);
        consumed = toWrite;

        if (getNumPendingSamples() >= samplesPerSegment)
        {
            storeSegmentFromRing();
            completed = true;
        }
    }

    // The ring is empty whenever this loop runs, since the step above either completed its segment
    // or used up the block. Reading directly from the block therefore keeps the segments in order.
    while (n - consumed >= samplesPerSegment)
    {
        storeSegment (channelData, consumed);
        consumed += samplesPerSegment;
        completed = true;
    }

    writeToRing (block, consumed, n - consumed);

    // One call per block, however many segments it completed.
    if (completed)
        notify();
}

// Runs backwards and clamps the index to the current size, so listeners may remove themselves
// during the call. If three shrink to one during the first call, the index goes from 2 to 0.
void SegmentedWaveformDataSource::notify()
{
    for (int i = listeners.size() - 1; i >= 0; i = juce::jmin (i, listeners.size()) - 1)
        listeners.getUnchecked (i)->segmentsChanged (*this);
}
