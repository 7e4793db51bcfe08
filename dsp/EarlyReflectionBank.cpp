/*
 * Builds early reflections from a ring buffer of input: the taps of a list each read one channel
 * at their own delay and add it to a few outputs, and the sums pass damping filters and a chain of
 * allpasses before they are added to the wet block. Two lists play in slots joined by a crossfade
 * while a third waits; once no crossfade runs, a ready list is swapped into the silent slot with
 * its delays shortened by the diffuser's own. Blocks are worked off in short sections that share
 * scratch buffers. The rate-dependent state is set by prepare, which has to run before process.
 */
#include "dsp/EarlyReflectionBank.h"

#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

//==============================================================================
void ImageTap::setGains (const SpeakerGeometry::Gains& gainPerChannel) noexcept
{
    numOutputs = 0;

    // Going up through the channels leaves the outputs in ascending order without duplicates,
    // which accumulate and addTap rely on. Gains 0, 0.7, 0, 0.7 become outputs 1 and 3 with
    // numOutputs 2.
    for (int j = 0; j < (int) gainPerChannel.size(); ++j)
    {
        const auto g = gainPerChannel[(size_t) j];

        if (g == 0.0f)
            continue;

        // Panning drives a pair, a triangle or a four-sided face of loudspeakers, never more.
        jassert (numOutputs < maxOutputs);

        // With assertions compiled out, further gains are dropped here instead of being written
        // past the arrays.
        if (numOutputs == maxOutputs)
            break;

        outputs[(size_t) numOutputs] = j;
        gains[(size_t) numOutputs] = g;
        ++numOutputs;
    }
}

void ImageTap::scaleGains (float factor) noexcept
{
    for (int i = 0; i < numOutputs; ++i)
        gains[(size_t) i] *= factor;
}

float ImageTap::getGain (int outputChannel) const noexcept
{
    for (int i = 0; i < numOutputs; ++i)
        if (outputs[(size_t) i] == outputChannel)
            return gains[(size_t) i];

    // Zero gains are not stored by setGains, so a channel that isn't found is a silent one.
    return 0.0f;
}

//==============================================================================
int EarlyReflectionDiffuser::stageCapacity (int stage, float highestRate) noexcept
{
    // 1.3: the delay formula's exponent at size 1.
    const auto prime = (float) stagePrimes[(size_t) stage];
    // Rounding up and the 5 % on top leave room above the delay for size 1 at the highest rate.
    return (int) std::ceil (std::pow (prime, 1.3f) * engineRate::limitHighest (highestRate) / 44100.0f * 1.05f);
}

// The buffer is interleaved: lane c of time position p lies at p * laneStride + c, so one copy
// fetches or stores a whole frame. The delay holds the capacity only until updateDelays sets it.
EarlyReflectionDiffuser::Stage::Stage (int lineCapacity)
    : capacity (lineCapacity),
      buffer ((size_t) lineCapacity * (size_t) laneStride, 0.0f),
      delay (lineCapacity)
{
}

EarlyReflectionDiffuser::EarlyReflectionDiffuser (ppf::Bundle& bundle, int numStagesInUse, bool secondOrderDamping,
                                                  float highestRate)
    : secondOrder (secondOrderDamping),
      parameters (bundle)
{
    // The buffers get their final size here, for the highest rate; prepare resets positions and
    // states but never resizes them.
    const auto count = juce::jlimit (0, maxStages, numStagesInUse);
    stages.reserve ((size_t) count);

    for (int k = 0; k < count; ++k)
        stages.emplace_back (stageCapacity (k, highestRate));

    timing.setTiming (0, DiffusionDelayLine::switchPeriod, DiffusionDelayLine::crossfadeLength);
}

void EarlyReflectionDiffuser::prepare (float rate)
{
    // The rate comes first because both the filter coefficients and the stage delays below are
    // computed from it.
    sampleRate = rate;

    parameters.startSmoothers (rate, highDampFreq, lowDampFreq, allpassGain);

    // The gain too starts at the current setting; "diffusion" 0 .. 1 gives allpass gains 0 .. 0.5.
    allpassGain.setCurrentAndTargetValue (diffusionParameter->getValue() * 0.5f);

    lowDampState = {};
    highDampState = {};

    // Forced, because the smoothers already stand at their targets: without it no ramp would be
    // running and the coefficients and gain of the previous stream would stay in use.
    updateDamping (true);
    updateDelays (true);
    updateAllpassGain (true);

    // The heads where a switch would place them for the current delays.
    timing.restart (0);

    for (auto& stage : stages)
    {
        stage.writeIndex = 0;
        // The distance must stay in [0, capacity). A delay of capacity - 1 gives 0, which reads a
        // full buffer back, since each frame is read before it is written.
        const auto distance = stage.delay + 1;
        stage.offsetA = stage.offsetB = distance >= stage.capacity ? distance - stage.capacity : distance;
    }
}

int EarlyReflectionDiffuser::stageDelay (int stage, float size) const noexcept
{
    // From 0.5666 at size 0 to 1.3 at size 1 (0.7333999 is 1.3 - 0.5666 in single precision).
    const auto exponent = 0.5666f + 0.7333999f * size;
    // The power gives the delay in samples at 44100 Hz, and the rate factor keeps the same time at
    // other rates: at 88200 Hz the count doubles. Size 0.5 has the exponent 0.5666 + 0.3667 =
    // 0.9333.
    const auto samples = std::pow ((float) stagePrimes[(size_t) stage], exponent) * sampleRate / 44100.0f;
    const auto capacity = (float) stages[(size_t) stage].capacity;
    // Limiting before the cast keeps the value within what an int can hold. The test for > 0 is
    // also false for NaN, which therefore ends as a delay of 0.
    return (int) std::nearbyint (samples > 0.0f ? std::fmin (samples, capacity) : 0.0f);
}

void EarlyReflectionDiffuser::updateDelays (bool force) noexcept
{
    const auto z = sizeParameter->getValue();

    if (! force && z == lastSize)
        return;

    lastSize = z;

    // Only the wanted delays change here. A head takes them up at the next switch in runAllpasses,
    // so a moving size never makes an audible head jump.
    for (int k = 0; k < getNumStages(); ++k)
        stages[(size_t) k].delay = stageDelay (k, z);
}

int EarlyReflectionDiffuser::totalDelay (float size) const noexcept
{
    int total = 0;

    for (int k = 0; k < getNumStages(); ++k)
        total += stageDelay (k, size);

    return total;
}

// Reads the parameter itself rather than the stages' stored delays, so the result follows a size
// that updateDelays has not taken up yet.
int EarlyReflectionDiffuser::currentTotalDelay() const noexcept
{
    return totalDelay (sizeParameter->getValue());
}

void EarlyReflectionDiffuser::updateAllpassGainTarget() noexcept
{
    allpassGain.setTargetValue (diffusionParameter->getValue() * 0.5f);
}

void EarlyReflectionDiffuser::updateAllpassGain (bool force) noexcept
{
    // Meant to be called once per sample, as each call takes one step of the ramp. When the ramp
    // is over the gain keeps its last value, the target.
    if (force || allpassGain.isSmoothing())
        gain = allpassGain.getNextValue();
}

void EarlyReflectionDiffuser::updateDamping (bool force) noexcept
{
    using namespace FilterDesign;

    // Setting an unchanged target leaves a running ramp alone, so this can be called every sample.
    // The coefficients are recomputed only while a frequency moves.
    highDampFreq.setTargetValue (highDampFreqParameter->getValue());

    if (force || highDampFreq.isSmoothing())
    {
        const auto k = prewarp (highDampFreq.getNextValue(), sampleRate);

        if (secondOrder)
            setSecondOrderLowPass (highDampFilter, k);
        else
            setFirstOrderLowPass (highDampFilter, k);
    }

    lowDampFreq.setTargetValue (lowDampFreqParameter->getValue());

    if (force || lowDampFreq.isSmoothing())
    {
        const auto k = prewarp (lowDampFreq.getNextValue(), sampleRate);

        if (secondOrder)
            setSecondOrderHighPass (lowDampFilter, k);
        else
            setFirstOrderHighPass (lowDampFilter, k);
    }
}

void EarlyReflectionDiffuser::clear() noexcept
{
    for (auto& stage : stages)
        std::fill (stage.buffer.begin(), stage.buffer.end(), 0.0f);

    // The filters remember past input as well; left as they are, they would feed the remains into
    // the emptied stages.
    lowDampState = {};
    highDampState = {};
}

void EarlyReflectionDiffuser::process (float* values, int numChannels) noexcept
{
    // Lanes at and beyond numChannels carry 0 through zeroed states: the same arithmetic per
    // channel as one channel at a time.
    if (numChannels <= 4)
    {
        // The lane count is a template argument, so the loops have a fixed length. The array must
        // hold all the lanes chosen, not just the channels: 6 channels read and write 8 values.
        runDamping<4> (values);
        runAllpasses<4> (values);
    }
    else if (numChannels <= 8)
    {
        runDamping<8> (values);
        runAllpasses<8> (values);
    }
    else
    {
        runDamping<laneStride> (values);
        runAllpasses<laneStride> (values);
    }
}

template <int lanes>
void EarlyReflectionDiffuser::runDamping (float* values) noexcept
{
    // Direct form II, the high-pass first.
    const auto run = [values] (const MultiChannelFilter& f, LaneStates& state, bool secondOrderFilter) {
        // Local copies cannot alias the floats written in the loops, so the coefficients need not
        // be reloaded for each lane.
        const auto a1 = f.a1, a2 = f.a2, b0 = f.b0, b1 = f.b1, b2 = f.b2;
        auto* s0 = state.s0;
        auto* s1 = state.s1;

        if (secondOrderFilter)
        {
            for (int c = 0; c < lanes; ++c)
            {
                // s0 is the previous w and s1 the one before it. The output needs both old values,
                // and s1 has to take s0 before s0 is overwritten.
                const auto w = values[c] - a1 * s0[c] - a2 * s1[c];
                values[c] = b0 * w + b1 * s0[c] + b2 * s1[c];
                s1[c] = s0[c];
                s0[c] = w;
            }
        }
        else
        {
            for (int c = 0; c < lanes; ++c)
            {
                const auto w = values[c] - a1 * s0[c];
                values[c] = b0 * w + b1 * s0[c];
                s0[c] = w;
            }
        }
    };

    run (lowDampFilter, lowDampState, secondOrder);
    run (highDampFilter, highDampState, secondOrder);
}

template <int lanes>
void EarlyReflectionDiffuser::runAllpasses (float* values) noexcept
{
    // The step every line's read shares: the counter, the crossfade and the switch point.
    bool switchHeads = false;
    // Must be stepped exactly once per frame, outside the stage loop, so that all stages fade and
    // switch together. x is the weight of head B; turn is called only on a switch sample.
    const auto x = timing.step (0, switchHeads);
    const auto fadeToB = switchHeads && timing.turn (0);
    const auto weightA = 1.0f - x;
    const auto heads = timing.audibleHeads (0, x);
    const auto bothHeads = heads == ReadHeadSwitch<1>::Heads::both;
    const auto onlyB = heads == ReadHeadSwitch<1>::Heads::b;
    const auto g = gain;

    // u carries the frame down the chain: what one stage puts out is the input of the next.
    float u[(size_t) lanes];
    std::copy (values, values + lanes, u);

    for (auto& stage : stages)
    {
        const auto capacity = stage.capacity;
        const auto writeIndex = stage.writeIndex;
        auto* buffer = stage.buffer.data();
        float d[(size_t) lanes];

        if (bothHeads)
        {
            // An offset is below the capacity, so adding the capacity once is enough to wrap. With
            // capacity 100, write index 3 and offset 10 the head is at -7, which becomes 93.
            auto headA = writeIndex - stage.offsetA;
            auto headB = writeIndex - stage.offsetB;
            headA += headA < 0 ? capacity : 0;
            headB += headB < 0 ? capacity : 0;

            float a[(size_t) lanes], b[(size_t) lanes];
            std::memcpy (a, buffer + (size_t) headA * laneStride, sizeof (a));
            std::memcpy (b, buffer + (size_t) headB * laneStride, sizeof (b));

            for (int c = 0; c < lanes; ++c)
                d[c] = weightA * a[c] + x * b[c];
        }
        else
        {
            auto head = writeIndex - (onlyB ? stage.offsetB : stage.offsetA);
            head += head < 0 ? capacity : 0;
            std::memcpy (d, buffer + (size_t) head * laneStride, sizeof (d));
        }

        float v[(size_t) lanes];

        for (int c = 0; c < lanes; ++c)
        {
            // With g = 0.5, an input of 1 and an empty line, v is 1 and the output -0.5. When that
            // 1 comes back with no new input, v is 0.5 and the output 1 - 0.25 = 0.75. At g = 0
            // the stage is a plain delay.
            v[c] = u[c] + g * d[c];
            u[c] = d[c] - g * v[c];
        }

        // Written only after the heads were read: a head at distance 0 stands on this very frame
        // and needs its old content.
        std::memcpy (buffer + (size_t) writeIndex * laneStride, v, sizeof (v));

        if (switchHeads)
        {
            // The head faded in is placed at the new delay behind this sample's write position;
            // from the next sample on it reads delay + 1 samples behind.
            const auto distance = stage.delay + 1;
            (fadeToB ? stage.offsetB : stage.offsetA) = distance >= capacity ? distance - capacity : distance;
        }

        stage.writeIndex = writeIndex + 1 >= capacity ? 0 : writeIndex + 1;
    }

    std::copy (u, u + lanes, values);
}

//==============================================================================
EarlyReflectionBank::EarlyReflectionBank (ppf::Bundle& bundle, const MultichannelRingBuffer& ring, Order order,
                                          float highestRate)
    : inputDelay (&ring),
      tapStorage { ImageTapList (order == Order::first ? 66 : 198),
                   ImageTapList (order == Order::first ? 66 : 198),
                   ImageTapList (order == Order::first ? 66 : 198) },
      playingTaps { &tapStorage[0], &tapStorage[1] },
      pendingTaps (&tapStorage[2]),
      diffuser (bundle, order == Order::first ? 4 : 8, order == Order::second, highestRate),
      weights ((size_t) sectionLength, 0.0f),
      sums ((size_t) (2 * maxChannels * sectionLength), 0.0f)
{
    // The value is the weight of slot 1, so slot 0 counts as audible at first and the first list
    // committed goes to slot 1.
    crossfade.setCurrentAndTargetValue (0.0f);
}

void EarlyReflectionBank::prepare (float rate)
{
    crossfade.reset ((double) rate, 0.1);
    // The fade-in of the new lists goes the same way after every prepare.
    crossfade.setCurrentAndTargetValue (0.0f);
    sampleRate = rate;

    // Lists made for another rate could reach beyond the new input delay.
    for (auto& list : tapStorage)
        list.clear();

    // A list still waiting was emptied above, so it must not be committed any more.
    pendingReady = false;

    diffuser.prepare (rate);
}

void EarlyReflectionBank::clearState() noexcept
{
    // The bank itself keeps no signal between blocks: the delayed input belongs to the ring
    // buffer, which it only reads. Tap lists and crossfade carry on unchanged.
    diffuser.clear();
}

void EarlyReflectionBank::commitPendingTaps() noexcept
{
    // The diffuser delays everything that passes through it, so its total is taken off each tap to
    // keep the reflections' arrival times.
    const auto compensation = diffuser.currentTotalDelay();

    // delay + block length stays within the input delay, so no read leaves it.
    const auto longest = inputDelay->getNumSamples() - maxBlockLength;

    for (int t = 0; t < pendingTaps->count; ++t)
    {
        auto& tap = pendingTaps->taps[(size_t) t];
        // With a compensation of 250, a delay of 900 becomes 650, and one of 200 is held at 1. The
        // list is changed in place, so it may go through here only once.
        tap.delay = juce::jmax (1, tap.delay - compensation);

        // For a ring no longer than the largest block the limit is skipped, as it would push the
        // delay below 1.
        if (longest >= 1)
            tap.delay = juce::jmin (tap.delay, longest);
    }

    // The target flips between 0 and 1 on each commit. This holds only while no crossfade runs;
    // otherwise the slot replaced below would still be heard.
    const auto newTarget = crossfade.getTargetValue() == 0.0f ? 1.0f : 0.0f;
    crossfade.setTargetValue (newTarget);

    // The new list enters the slot about to become audible; the one it replaces is silent by now.
    std::swap (pendingTaps, playingTaps[newTarget == 1.0f ? 1 : 0]);
    // pendingTaps now points to the list that was swapped out, and clearing the flag keeps it from
    // being committed as if it were new.
    pendingReady = false;
}

void EarlyReflectionBank::process (const juce::dsp::AudioBlock<float>& wetBlock) noexcept
{
    const auto numChannels = juce::jmin ((int) wetBlock.getNumChannels(), inputDelay->getNumChannels(), maxChannels);
    const auto blockLength = (int) wetBlock.getNumSamples();

    // The tap delays were limited with maxBlockLength in mind; a longer block could reach back
    // further than the ring holds.
    jassert (blockLength <= maxBlockLength);

    // The gain target and the delays are taken up once per block, the damping targets once per
    // sample in processSection.
    diffuser.updateAllpassGainTarget();
    diffuser.updateDelays (false);

    for (int start = 0; start < blockLength; start += sectionLength)
        processSection (wetBlock, numChannels, blockLength, start, juce::jmin (sectionLength, blockLength - start));
}

void EarlyReflectionBank::processSection (const juce::dsp::AudioBlock<float>& wetBlock, int numChannels, int blockLength,
                                          int start, int length) noexcept
{
    // The crossfade weights of the section, taking a pending list over as soon as no crossfade runs.
    const std::array<ImageTapList*, 2> before = playingTaps;
    // Stays at length if nothing is committed. At most one commit can happen in a section, because
    // it clears pendingReady and nothing in the loop sets it again.
    auto commitAt = length;
    auto* weight = weights.data();

    for (int k = 0; k < length; ++k)
    {
        if (pendingReady && ! crossfade.isSmoothing())
        {
            // Committed before the weight is drawn, so sample k is already the first of the new
            // fade and belongs to the new lists.
            commitPendingTaps();
            commitAt = k;
        }

        weight[k] = crossfade.getNextValue();
    }

    // The first half of the scratch holds slot 0 and the second slot 1, each with maxChannels rows
    // of sectionLength samples.
    auto* sum0 = sums.data();
    auto* sum1 = sum0 + maxChannels * sectionLength;

    for (int c = 0; c < numChannels; ++c)
    {
        // accumulate only adds, and the mix below reads both halves even where a slot was skipped,
        // so both have to start at zero.
        std::fill (sum0 + c * sectionLength, sum0 + c * sectionLength + length, 0.0f);
        std::fill (sum1 + c * sectionLength, sum1 + c * sectionLength + length, 0.0f);
    }

    // A slot weighing 0 is skipped: slot 0 where the weight is 1, slot 1 where it is 0. Inside a
    // stretch without a commit the weight moves one way only, so the samples a slot needs are
    // contiguous.
    const auto accumulateSlots = [&] (const std::array<ImageTapList*, 2>& lists, int from, int to) {
        for (int slot = 0; slot < 2; ++slot)
        {
            const auto silentWeight = slot == 0 ? 1.0f : 0.0f;
            auto first = from;
            auto last = to;

            // Trims the silent samples at both ends. With weights 0, 0, 0.25, 0.5, slot 1 needs
            // only samples 2 and 3, while slot 0 needs all four. The exact comparison works
            // because a finished ramp stands exactly on its target.
            while (first < to && weight[first] == silentWeight)
                ++first;

            while (last > first && weight[last - 1] == silentWeight)
                --last;

            if (first < last)
                accumulate (*lists[(size_t) slot], slot == 0 ? sum0 : sum1, numChannels, blockLength, start, first, last);
        }
    };

    // Samples before the commit still belong to the old pair of lists. With a commit at sample 10,
    // samples 0 to 9 use the saved pointers and the rest the new ones; the list swapped out is
    // still intact at this point.
    accumulateSlots (before, 0, commitAt);

    if (commitAt < length)
        accumulateSlots (playingTaps, commitAt, length);

    // The slots' weighted sum, channel by channel, into sum0.
    for (int c = 0; c < numChannels; ++c)
    {
        auto* __restrict u0 = sum0 + c * sectionLength;
        const auto* __restrict u1 = sum1 + c * sectionLength;

        // Weighting the finished sums costs one blend per output sample, however many taps a list
        // has.
        for (int k = 0; k < length; ++k)
            u0[k] = u1[k] * weight[k] + u0[k] * (1.0f - weight[k]);
    }

    // Damping and diffusion, one frame of all channels at a time, back into sum0.
    for (int k = 0; k < length; ++k)
    {
        // Both come before the diffuser runs, so each frame is processed with its own step of the
        // gain and damping ramps.
        diffuser.updateAllpassGain (false);
        diffuser.updateDamping (false);

        // Zeroed and of full width, because the diffuser may work on more lanes than there are
        // channels and the extra ones must be fed 0.
        alignas (16) float u[EarlyReflectionDiffuser::laneStride] = {};

        for (int c = 0; c < numChannels; ++c)
            u[c] = sum0[c * sectionLength + k];

        diffuser.process (u, numChannels);

        for (int c = 0; c < numChannels; ++c)
            sum0[c * sectionLength + k] = u[c];
    }

    for (int c = 0; c < numChannels; ++c)
    {
        auto* __restrict out = wetBlock.getChannelPointer ((size_t) c) + start;
        const auto* __restrict u = sum0 + c * sectionLength;

        // Added to what the wet block already holds, not written over it.
        for (int k = 0; k < length; ++k)
            out[k] += u[k];
    }
}

namespace
{
// accumulators[output][k] += source[k] * gain for every output of a tap, over `length` samples.
void addTap (const float* __restrict source, float* const* rows, const float* gains, int numOutputs, int length) noexcept
{
    // A loop for each output count avoids an inner loop over the outputs for every sample. The
    // rows must not overlap, as __restrict promises; a tap's outputs are distinct channels, so
    // they don't.
    switch (numOutputs)
    {
        case 1:
        {
            auto* __restrict r0 = rows[0];
            const auto g0 = gains[0];

            for (int k = 0; k < length; ++k)
                r0[k] += source[k] * g0;

            break;
        }
        case 2:
        {
            auto* __restrict r0 = rows[0];
            auto* __restrict r1 = rows[1];
            const auto g0 = gains[0], g1 = gains[1];

            for (int k = 0; k < length; ++k)
            {
                const auto v = source[k];
                r0[k] += v * g0;
                r1[k] += v * g1;
            }

            break;
        }
        case 3:
        {
            auto* __restrict r0 = rows[0];
            auto* __restrict r1 = rows[1];
            auto* __restrict r2 = rows[2];
            const auto g0 = gains[0], g1 = gains[1], g2 = gains[2];

            for (int k = 0; k < length; ++k)
            {
                const auto v = source[k];
                r0[k] += v * g0;
                r1[k] += v * g1;
                r2[k] += v * g2;
            }

            break;
        }
        case 4:
        {
            auto* __restrict r0 = rows[0];
            auto* __restrict r1 = rows[1];
            auto* __restrict r2 = rows[2];
            auto* __restrict r3 = rows[3];
            const auto g0 = gains[0], g1 = gains[1], g2 = gains[2], g3 = gains[3];

            for (int k = 0; k < length; ++k)
            {
                const auto v = source[k];
                r0[k] += v * g0;
                r1[k] += v * g1;
                r2[k] += v * g2;
                r3[k] += v * g3;
            }

            break;
        }
        default:
            break;
    }
}
} // namespace

void EarlyReflectionBank::accumulate (const ImageTapList& list, float* accumulators, int numChannels, int blockLength,
                                      int sectionStart, int from, int to) noexcept
{
    const auto ringLength = inputDelay->getNumSamples();

    // The modulo below would divide by zero with an empty ring.
    if (ringLength < 1)
        return;

    const auto writePosition = inputDelay->getWritePosition();

    for (int t = 0; t < list.count; ++t)
    {
        const auto& tap = list.taps[(size_t) t];

        // The tap's source channel has to be among the channels in use, or there would be no data
        // to read.
        if (tap.channel >= numChannels)
            continue;

        // The outputs are in channel order: those in use come first.
        auto numOutputs = 0;

        // Counting stops at the first output out of range: outputs 1, 3, 6 with 4 channels give 2.
        // The gains have the same order, so their first two still match.
        while (numOutputs < tap.numOutputs && tap.outputs[(size_t) numOutputs] < numChannels)
            ++numOutputs;

        if (numOutputs == 0)
            continue;

        float* rows[ImageTap::maxOutputs];

        for (int o = 0; o < numOutputs; ++o)
            rows[o] = accumulators + tap.outputs[(size_t) o] * sectionLength + from;

        // Block index i reads the input delay at (write position - (delay + block length) + i).
        auto position = (writePosition - (tap.delay + blockLength) + sectionStart + from) % ringLength;
        // The remainder keeps the sign of the dividend and may be negative. With ring length 1000,
        // write position 100, delay 300, block length 64 and section start 32, index 0 gives -232,
        // which becomes 768.
        position += position < 0 ? ringLength : 0;

        const auto* source = inputDelay->getReadPointer (tap.channel);
        auto remaining = to - from;

        while (remaining > 0)
        {
            // Splits the read where the ring ends. From position 990 of 1000, 32 samples are read
            // as 10 and then 22 from the ring's start, while the output rows simply move on.
            const auto run = juce::jmin (remaining, ringLength - position);
            addTap (source + position, rows, tap.gains.data(), numOutputs, run);

            for (int o = 0; o < numOutputs; ++o)
                rows[o] += run;

            remaining -= run;
            position = 0;
        }
    }
}
