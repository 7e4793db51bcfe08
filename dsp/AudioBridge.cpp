/*
 * Passes audio from the pushing thread through a ring to listeners called on a timer. pushInput
 * writes a block's input without moving the write position, pushOutput writes the output beside
 * it, publishes the frames and updates the drain speed, and timerCallback reads out as many frames
 * as the elapsed time calls for. prepare reshapes the ring under the write lock; pushes, getters
 * and the tick's collecting part share the read lock. A changed configuration travels as a flag
 * that the next tick picks up.
 */
#include "dsp/AudioBridge.h"

#include <cmath>
#include <limits>

namespace
{
// Equal within rounding, relative to the larger rate; the second test covers differences too small
// for a normal double. 44100 and 48000 are far outside the tolerance.
bool sameRate (double a, double b) noexcept
{
    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<double>::epsilon() * juce::jmax (std::abs (a), std::abs (b))
           || difference < std::numeric_limits<double>::min();
}
} // namespace

template <typename SampleType>
AudioBridge<SampleType>::AudioBridge()
    : AudioBridge ([] { return juce::Time::getApproximateMillisecondCounter(); })
{
}

template <typename SampleType>
AudioBridge<SampleType>::AudioBridge (Clock millisecondClock)
    : clock (std::move (millisecondClock))
{
    lastTimeMs = clock();

    // JUCE's lock shrinks its list of readers at the first read unlock, a reallocation; after
    // that its storage stays. Done here, so that no push on the audio thread ever allocates.
    {
        const juce::ScopedReadLock warmUp (lock);
    }
}

template <typename SampleType>
AudioBridge<SampleType>::~AudioBridge()
{
    // The list holds plain pointers, so clearing it deletes no listener. The timer stops here
    // because the Timer base outlives the members a tick would use.
    listeners.clear();
    stopTimer();
}

template <typename SampleType>
void AudioBridge<SampleType>::prepare (double newSampleRate, int numChannels, std::vector<AudioBridgeChannelInfo>&& channels)
{
    // Written as a negated test so that NaN is refused too. A refused call leaves the previous
    // configuration in place.
    if (! (newSampleRate > 0.0 && std::isfinite (newSampleRate)))
    {
        jassertfalse;
        return;
    }

    numChannels = juce::jmax (0, numChannels);

    const juce::ScopedWriteLock writeLock (lock);

    const auto oldSampleRate = sampleRate;
    const auto oldNumChannels = ring.getNumChannels();

    // At 48 kHz the 3 s give 144000 frames.
    const auto fifoSize = (int) std::ceil ((double) fifoSeconds * newSampleRate);
    ring.setSize (numChannels, fifoSize);

    // The reader restarts at the write position, so ticks drain only what is pushed after this
    // prepare.
    auto readPosition = ring.getWritePosition();

    if (readPosition < 0)
        readPosition += ring.getNumSamples();

    reader.setReadPosition (juce::jmax (0, readPosition));

    sampleRate = newSampleRate;
    inverseSampleRate = 1.0 / newSampleRate;

    bool listChanged = false;

    if ((int) channels.size() == numChannels)
    {
        listChanged = channels != channelInfos;
        channelInfos = std::move (channels);
    }
    else
    {
        // A list of the wrong length is ignored and the previous one is trimmed or padded: from 2
        // entries to 4 channels, entries named "2" and "3" are added. The comparison must come
        // before the resizing, which makes the lengths equal.
        listChanged = (int) channelInfos.size() != numChannels;

        if ((int) channelInfos.size() > numChannels)
            channelInfos.resize ((size_t) numChannels);

        while ((int) channelInfos.size() < numChannels)
            channelInfos.push_back ({ juce::String ((int) channelInfos.size()), AudioBridgeChannelInfo::madeUp });
    }

    // The flag is only ever raised here, so several prepares between two ticks lead to one event
    // with the latest values.
    if (! sameRate (oldSampleRate, newSampleRate) || oldNumChannels != ring.getNumChannels() || listChanged)
        configurationChanged.store (true);

    silenceMs.store (0);
    // Fill error gathered under the old configuration would otherwise skew the new drain speed.
    controller.integrator = 0.0f;
    rateRatio.store (1.0f);
}

template <typename SampleType>
void AudioBridge<SampleType>::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);

    // Also runs when a listener joins others: the timer interval restarts and the next tick
    // measures its time from here.
    if (! listeners.isEmpty())
    {
        startTimer (timerIntervalMs);
        active.store (true);
        lastTimeMs = clock();
        silenceMs.store (0);
    }
}

template <typename SampleType>
void AudioBridge<SampleType>::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);

    if (listeners.isEmpty())
    {
        stopTimer();
        active.store (false);
    }
}

// Must come before the pushOutput of the same block, which then lands on the same frames and
// publishes both.
template <typename SampleType>
void AudioBridge<SampleType>::pushInput (const juce::dsp::AudioBlock<SampleType>& block)
{
    if (! active.load() || block.getNumSamples() < 1)
        return;

    const juce::ScopedReadLock readLock (lock);
    ring.writeWithoutAdvancing (block);
}

template <typename SampleType>
void AudioBridge<SampleType>::pushOutput (const juce::dsp::AudioBlock<SampleType>& block, int firstChannel)
{
    if (! active.load() || block.getNumSamples() < 1)
        return;

    const juce::ScopedReadLock readLock (lock);

    // Measured before the write, so the new block does not count. At 48 kHz a fill of 1440 frames
    // is 30 ms, an error of 0.01; with a 480-frame block and an empty integrator the speed becomes
    // 1 + 2 x 0.0001 + 10 x 0.01 = 1.1002.
    const auto fill = ring.getNumReady (reader.getReadPosition());
    ring.write (block, firstChannel);

    rateRatio.store (controller.update (fill, (int) block.getNumSamples(), inverseSampleRate), std::memory_order_relaxed);
}

template <typename SampleType>
int AudioBridge<SampleType>::getFifoSize() const
{
    const juce::ScopedReadLock readLock (lock);
    return ring.getNumSamples();
}

template <typename SampleType>
int AudioBridge<SampleType>::getNumChannels() const
{
    const juce::ScopedReadLock readLock (lock);
    return ring.getNumChannels();
}

template <typename SampleType>
double AudioBridge<SampleType>::getSampleRate() const
{
    const juce::ScopedReadLock readLock (lock);
    return sampleRate;
}

template <typename SampleType>
std::vector<AudioBridgeChannelInfo> AudioBridge<SampleType>::getChannelInfos() const
{
    const juce::ScopedReadLock readLock (lock);
    // Returns a copy, since a later prepare may replace the list once the lock is released.
    return channelInfos;
}

// With three listeners, if the one at index 2 removes itself, the size drops to 2 and index 1
// follows; if all leave, the loop ends.
template <typename SampleType>
template <typename Call>
void AudioBridge<SampleType>::callListeners (Call&& call)
{
    // Last registered first; a listener may remove itself (or others) during its call.
    for (int i = listeners.size() - 1; i >= 0; i = juce::jmin (i, listeners.size()) - 1)
        call (*listeners.getUnchecked (i));
}

template <typename SampleType>
void AudioBridge<SampleType>::timerCallback()
{
    const auto now = clock();
    // Unsigned subtraction survives the counter's wrap: from 4294967290 to 5 is 11 ms.
    const auto elapsed = (juce::uint32) (now - lastTimeMs);
    lastTimeMs = now;

    bool configurationEvent = false;
    double rate = 0.0;
    int numChannels = 0, fifoSize = 0, numFrames = 0;
    bool silenceEvent = false;
    int silenceSamples = 0;

    {
        // Everything the events need is collected in this scope, so listeners run without the lock
        // and may call the getters.
        const juce::ScopedReadLock readLock (lock);

        configurationEvent = configurationChanged.exchange (false);
        rate = sampleRate;
        numChannels = ring.getNumChannels();
        fifoSize = ring.getNumSamples();

        if (configurationEvent)
            listenerChannelInfos = channelInfos;

        // Only this thread touches the scratch buffer, so what listeners receive stays valid
        // while a prepare reshapes the ring.
        if (scratch.getNumChannels() != numChannels || scratch.getNumSamples() != fifoSize)
            scratch.setSize (numChannels, fifoSize, false, false, true);

        const auto ready = juce::jmin (reader.getNumReady(), fifoSize);

        if (ready > 0)
        {
            // Bounded before the conversion, so a long stall cannot overflow the frame count.
            const auto wanted = std::ceil ((double) elapsed * rate * 0.001 * (double) rateRatio.load (std::memory_order_relaxed));
            // 20 ms at 48 kHz and speed 1.5 ask for 1440 frames; with 1000 ready, 1000 are read.
            numFrames = (int) juce::jlimit (0.0, (double) ready, wanted);

            if (numFrames > 0)
                reader.read (juce::dsp::AudioBlock<SampleType> (scratch.getArrayOfWritePointers(), (size_t) numChannels, (size_t) numFrames));

            // Waiting frames end the silence even if this tick reads none.
            silenceMs.store (0);
        }
        else
        {
            const auto timeoutMs = (juce::uint64) (silenceTimeoutSeconds * 1000.0f);
            const auto previous = (juce::uint64) silenceMs.load();
            const auto total = previous + elapsed;
            juce::uint64 silentMs = 0;

            // With 20 ms ticks, 240 ms stays quiet; the next tick reaches 260 ms and reports all
            // of it, 12480 samples at 48 kHz.
            if (total <= timeoutMs)
            {
                silenceMs.store ((juce::uint32) total);
            }
            else
            {
                if (previous <= timeoutMs)
                {
                    // First tick past the timeout: the event covers the whole silent time.
                    silenceMs.store ((juce::uint32) juce::jmin (total, (juce::uint64) std::numeric_limits<juce::uint32>::max()));
                    silentMs = total;
                }
                else
                {
                    // The stored count stays above the timeout until audio or a reset, so each
                    // later tick reports only its own time.
                    silentMs = elapsed;
                }

                // At most a FIFO's worth of silence per event, however long the stall was.
                const auto samples = (float) silentMs * 0.001f * (float) rate;
                const auto limit = (float) std::ceil ((double) fifoSeconds * rate);
                silenceSamples = (int) std::round (juce::jmin (samples, limit));
                silenceEvent = true;
            }
        }
    }

    // Comes before the audio of the same tick, so listeners know the channel count before the
    // block arrives.
    if (configurationEvent)
        callListeners ([&] (Listener& l) { l.bridgeConfigurationChanged (*this, rate, numChannels, fifoSize, listenerChannelInfos); });

    if (numFrames > 0)
    {
        // Points into the scratch buffer, which later ticks overwrite: a listener that keeps
        // frames must copy them.
        const juce::dsp::AudioBlock<const SampleType> block (scratch.getArrayOfReadPointers(), (size_t) numChannels, (size_t) numFrames);
        callListeners ([&] (Listener& l) { l.audioBlockArrived (*this, block); });
    }
    else if (silenceEvent)
    {
        callListeners ([&] (Listener& l) { l.silenceArrived (*this, silenceSamples); });
    }
}

// The member bodies live in this file, so another sample type needs its own instantiation here.
template class AudioBridge<float>;
