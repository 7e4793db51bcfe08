#pragma once

#include "dsp/DiffusionDelayLine.h"
#include "dsp/DiffusionParameters.h"
#include "dsp/EngineSampleRate.h"
#include "dsp/MultiChannelFilter.h"
#include "dsp/MultichannelRingBuffer.h"
#include "dsp/ReadHeadSwitch.h"
#include "dsp/SpeakerGeometry.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace ppf
{
class Bundle;
class ParameterFloat;
} // namespace ppf

// One image source of the room: a loudspeaker's input, delayed and panned onto the output
// loudspeakers. Panning drives at most four loudspeakers (a four-sided face of the hull), so only
// the non-zero gains are kept, in output-channel order.
struct ImageTap
{
    static constexpr int maxOutputs = 4;

    int channel = 0; // the input channel (loudspeaker) of the image
    int delay = 0;   // samples
    int numOutputs = 0;
    std::array<int, maxOutputs> outputs {};
    std::array<float, maxOutputs> gains {};

    // Keeps the non-zero entries of a gain per output channel.
    void setGains (const SpeakerGeometry::Gains& gainPerChannel) noexcept;

    void scaleGains (float factor) noexcept;

    // The gain into an output channel, 0 for a channel the tap does not drive.
    float getGain (int outputChannel) const noexcept;
};

// A list of taps with a fixed capacity, allocated at construction.
struct ImageTapList
{
    explicit ImageTapList (int capacity) : taps ((size_t) capacity) {}

    int capacity() const noexcept { return (int) taps.size(); }
    void clear() noexcept { count = 0; }

    std::vector<ImageTap> taps;
    int count = 0;
};

// The diffusion of one bank: per output channel a damping pair (high-pass at "lowDampFreqInHz",
// low-pass at "highDampFreqInHz") and a chain of Schroeder allpasses with prime-based delays that
// grow with "size". The allpass lines behave as DiffusionDelayLines (two read heads handing over
// by a 100-sample crossfade at counter 1000 of every 1100 samples).
//
// All lines of a stage share one delay, so the lines of all channels run in lockstep: one
// counter, one crossfade, one pair of heads per stage, and the channels' samples of a stage side
// by side in memory.
class EarlyReflectionDiffuser
{
public:
    static constexpr int maxStages = 8;
    static constexpr int maxChannels = 11;
    static constexpr int laneStride = 12; // channels per frame of a stage's memory (11 and a spare)
    static constexpr std::array<int, maxStages> stagePrimes { 59, 61, 67, 71, 79, 83, 89, 97 };

    // The longest delay of a stage (size 1 at the highest rate) with 5 % to spare.
    static int stageCapacity (int stage, float highestRate = engineRate::defaultHighest) noexcept;

    // Only the stages in use are allocated.
    EarlyReflectionDiffuser (ppf::Bundle& bundle, int numStagesInUse, bool secondOrderDamping,
                             float highestRate = engineRate::defaultHighest);

    // Rate, smoothers, zeroed filter states, coefficients, delays and gains; the heads start at
    // the current delays with the counter and crossfade as after construction, so every prepare
    // sounds alike. The lines keep their contents.
    void prepare (float rate);

    void updateDelays (bool force) noexcept;
    void updateAllpassGainTarget() noexcept;
    void updateAllpassGain (bool force) noexcept;
    void updateDamping (bool force) noexcept;

    // The delay the allpass chain adds for a "size" value: the sum of the stage delays.
    int totalDelay (float size) const noexcept;
    int currentTotalDelay() const noexcept;

    // One sample in place: damping, then the allpass chain. values holds laneStride entries,
    // those from numChannels on 0.
    void process (float* values, int numChannels) noexcept;

    // Zeroes the lines and the filter states.
    void clear() noexcept;

    int getNumStages() const noexcept { return (int) stages.size(); }
    int getDelay (int stage) const noexcept { return stages[(size_t) stage].delay; }
    int getCapacity (int stage) const noexcept { return stages[(size_t) stage].capacity; }
    float getGain() const noexcept { return gain; }
    float getSampleRate() const noexcept { return sampleRate; }
    const MultiChannelFilter& getLowDampFilter() const noexcept { return lowDampFilter; }
    const MultiChannelFilter& getHighDampFilter() const noexcept { return highDampFilter; }

private:
    struct Stage
    {
        explicit Stage (int lineCapacity);

        int capacity;
        std::vector<float> buffer; // frame p of channel c at p * laneStride + c
        int writeIndex = 0;
        // Each head as its distance behind the write position, in [0, capacity).
        int offsetA = 0, offsetB = 0;
        int delay; // used at the next head switch, in [0, capacity]
    };

    int stageDelay (int stage, float size) const noexcept;

    template <int lanes>
    void runDamping (float* values) noexcept;

    template <int lanes>
    void runAllpasses (float* values) noexcept;

    float sampleRate = 44100.0f;
    float lastSize = 0.0f;
    std::vector<Stage> stages;
    const bool secondOrder;

    ReadHeadSwitch<1> timing; // a DiffusionDelayLine's
    float gain = 0.5f;

    // The damping filters' coefficients; their states per lane, side by side.
    MultiChannelFilter lowDampFilter, highDampFilter;
    struct LaneStates
    {
        alignas (16) float s0[laneStride] {};
        alignas (16) float s1[laneStride] {};
    };
    LaneStates lowDampState, highDampState;
    juce::LinearSmoothedValue<float> highDampFreq, lowDampFreq, allpassGain;
    DiffusionParameters parameters;
    ppf::ParameterFloat* sizeParameter = parameters.size;
    ppf::ParameterFloat* diffusionParameter = parameters.diffusion;
    ppf::ParameterFloat* lowDampFreqParameter = parameters.lowDampFreq;
    ppf::ParameterFloat* highDampFreqParameter = parameters.highDampFreq;

    JUCE_DECLARE_NON_COPYABLE (EarlyReflectionDiffuser)
};

// Plays one list of image taps from the early-reflection input delay into the wet block, through
// the bank's diffuser. A new list replaces the playing one by a linear crossfade between two
// playing slots.
class EarlyReflectionBank
{
public:
    enum class Order
    {
        first, // 66 taps, 4 allpass stages, first-order damping
        second // 198 taps, 8 allpass stages, second-order damping
    };

    // The longest block process takes: callers split longer ones. Tap delays are kept short
    // enough that delay + block length never exceeds the input delay.
    static constexpr int maxBlockLength = 8192;

    static constexpr int maxChannels = EarlyReflectionDiffuser::maxChannels;

    EarlyReflectionBank (ppf::Bundle& bundle, const MultichannelRingBuffer& inputDelay, Order order,
                         float highestRate = engineRate::defaultHighest);

    // Empties the playing and pending lists (their delays belong to the old rate), stops the
    // crossfade and prepares the diffuser.
    void prepare (float rate);

    // Adds the bank's output into the wet block; the block's input has already been written into
    // the input delay.
    void process (const juce::dsp::AudioBlock<float>& wetBlock) noexcept;

    // Takes the pending list over into the slot that is about to become audible.
    void commitPendingTaps() noexcept;

    // The stage writes a whole list here, then marks it ready.
    ImageTapList& getPendingTaps() noexcept { return *pendingTaps; }
    void markPendingReady() noexcept { pendingReady = true; }
    bool isPendingReady() const noexcept { return pendingReady; }

    const ImageTapList& getPlayingTaps (int slot) const noexcept { return *playingTaps[slot & 1]; }
    float getCrossfade() const noexcept { return crossfade.getCurrentValue(); }
    float getCrossfadeTarget() const noexcept { return crossfade.getTargetValue(); }
    bool isCrossfading() const noexcept { return crossfade.isSmoothing(); }
    const EarlyReflectionDiffuser& getDiffuser() const noexcept { return diffuser; }
    float getSampleRate() const noexcept { return sampleRate; }

    // Zeroes the diffuser's lines and filter states; the tap lists and the crossfade stay.
    void clearState() noexcept;

private:
    // Up to sectionLength samples of the block, starting at block index `start`.
    void processSection (const juce::dsp::AudioBlock<float>& wetBlock, int numChannels, int blockLength,
                         int start, int length) noexcept;

    // Sums the taps of one list into the accumulators for block indices [from, to) of the section.
    void accumulate (const ImageTapList& list, float* accumulators, int numChannels, int blockLength,
                     int sectionStart, int from, int to) noexcept;

    static constexpr int sectionLength = 256;

    float sampleRate = 44100.0f;
    const MultichannelRingBuffer* inputDelay;
    std::array<ImageTapList, 3> tapStorage;
    std::array<ImageTapList*, 2> playingTaps;
    ImageTapList* pendingTaps;
    bool pendingReady = false;
    juce::LinearSmoothedValue<float> crossfade; // weight of slot 1
    EarlyReflectionDiffuser diffuser;

    // Per section: the crossfade weight of every sample and the two slots' sums per channel.
    std::vector<float> weights;
    std::vector<float> sums; // slot s, channel c at (s * maxChannels + c) * sectionLength

    JUCE_DECLARE_NON_COPYABLE (EarlyReflectionBank)
};
