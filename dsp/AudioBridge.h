#pragma once

#include "dsp/MultichannelRingBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <vector>

// One channel of the bridge: the abbreviated channel-type name and where it comes from.
struct AudioBridgeChannelInfo
{
    enum Direction
    {
        input = 0,
        output = 1,
        madeUp = 3 // an entry the bridge added to keep the list as long as the ring
    };

    juce::String name;
    int direction = input;

    bool operator== (const AudioBridgeChannelInfo& other) const noexcept
    {
        return direction == other.direction && name == other.name;
    }

    bool operator!= (const AudioBridgeChannelInfo& other) const noexcept { return ! operator== (other); }
};

// The proportional-integral controller that keeps the bridge's FIFO near 20 ms of audio: it
// turns the fill measured before each output push into the drain speed of the timer's ticks.
struct AudioBridgeFillController
{
    float proportionalGain = 10.0f;
    float integralGain = 2.0f;
    float integratorLimit = 10.0f;
    float integrator = 0.0f; // fill error x seconds

    // Returns the new drain speed relative to real time, in [0.5, 10].
    float update (int fillFrames, int numSamples, double inverseSampleRate) noexcept
    {
        const auto error = (float) ((double) fillFrames * inverseSampleRate) - 0.02f;
        integrator = integrator + (float) ((double) numSamples * inverseSampleRate) * error;
        integrator = integrator < -integratorLimit ? -integratorLimit : juce::jmin (integratorLimit, integrator);

        const auto rate = 1.0f + integralGain * integrator + proportionalGain * error;
        return rate < 0.5f ? 0.5f : juce::jmin (10.0f, rate);
    }
};

// Hands audio from the audio thread to the user interface. The audio thread pushes the dry
// input and the processed output of every block into a FIFO; a 20 ms timer on the message thread
// drains it and passes the frames to the listeners, at a rate that keeps about 20 ms in the FIFO.
// After 0.25 s without audio the listeners are told of the silence instead.
//
// Only while it has listeners does the bridge run its timer and accept pushes.
template <typename SampleType>
class AudioBridge : private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        // The frames of one tick, one channel per ring channel (inputs first, then outputs).
        virtual void audioBlockArrived (const AudioBridge& bridge, const juce::dsp::AudioBlock<const SampleType>& block) = 0;

        // No audio arrived for longer than the silence timeout; numSamples worth of silence passed.
        virtual void silenceArrived (const AudioBridge& bridge, int numSamples) = 0;

        // The configuration after a prepare that changed it, before any block of it.
        virtual void bridgeConfigurationChanged (const AudioBridge& bridge, double sampleRate, int numChannels,
                                                 int fifoSize, const std::vector<AudioBridgeChannelInfo>& channels) = 0;
    };

    using Clock = std::function<juce::uint32()>;

    AudioBridge();

    // With another millisecond clock for the timer's ticks.
    explicit AudioBridge (Clock millisecondClock);

    ~AudioBridge() override;

    // Audio thread, in the block after the host prepared or changed the layout: sizes the FIFO for
    // numChannels ring channels (inputs then outputs) and takes over the channel list. A rate
    // that is not a positive number is refused.
    void prepare (double newSampleRate, int numChannels, std::vector<AudioBridgeChannelInfo>&& channels);

    // Message thread. The first listener starts the timer, the last one leaving stops it.
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // Audio thread: the dry input lands in ring channels 0 onwards without being published.
    void pushInput (const juce::dsp::AudioBlock<SampleType>& block);

    // Audio thread: the output lands in ring channels firstChannel onwards and every frame is
    // published; the fill controller then sets the drain speed.
    void pushOutput (const juce::dsp::AudioBlock<SampleType>& block, int firstChannel);

    int getFifoSize() const;
    int getNumChannels() const;
    double getSampleRate() const;
    std::vector<AudioBridgeChannelInfo> getChannelInfos() const;

    // True while the bridge has listeners; pushes do nothing otherwise.
    bool isActive() const noexcept { return active.load(); }

    float getRateRatio() const noexcept { return rateRatio.load (std::memory_order_relaxed); }

private:
    friend struct AudioBridgeTestAccess;

    void timerCallback() override;

    template <typename Call>
    void callListeners (Call&& call);

    Clock clock;
    mutable juce::ReadWriteLock lock;
    float fifoSeconds = 3.0f;
    MultichannelRingBuffer ring;
    MultichannelRingBufferReader reader { ring };
    std::vector<AudioBridgeChannelInfo> channelInfos;
    juce::AudioBuffer<SampleType> scratch;                    // message thread only
    std::vector<AudioBridgeChannelInfo> listenerChannelInfos; // message thread only
    juce::Array<Listener*> listeners;
    double sampleRate = 44100.0;
    double inverseSampleRate = 1.0 / 44100.0;
    int timerIntervalMs = 20;
    float silenceTimeoutSeconds = 0.25f;
    juce::uint32 lastTimeMs = 0;
    std::atomic<juce::uint32> silenceMs { 0 };
    std::atomic<float> rateRatio { 1.0f };
    AudioBridgeFillController controller; // audio thread only
    std::atomic<bool> configurationChanged { false };
    std::atomic<bool> active { false };

    JUCE_DECLARE_NON_COPYABLE (AudioBridge)
};

extern template class AudioBridge<float>;
