/*
 * Drives a plug-in instance through a plan of silence, impulse and noise segments and measures
 * what comes out. For each block runPlan builds the input, keeps it for comparison, lets the
 * instance process a copy in place, and then scans that copy into the RunResult. levelsOf and
 * decibels turn the recorded peaks into figures that can be reported. Apart from a process-wide
 * count of frames, the state lives in the single run.
 */
#include "tools/host/BatteryRun.h"

#include "tools/host/AudioThreadCounter.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace quenta::host::Battery
{
namespace
{
// Shared by all runs in the process and never reset, so progress has to be read as a difference
// between two values. Atomic because it can be read while a run is adding to it.
std::atomic<juce::int64> framesProcessed { 0 };
} // namespace

juce::int64 getFramesProcessed()
{
    return framesProcessed.load();
}

int samplesFor (double seconds, double sampleRate)
{
    // Even a very short time gives one sample: 0.00001 s at 48 kHz is 0.48, which rounds to 0 and
    // is raised to 1.
    return juce::jmax (1, (int) std::lround (seconds * sampleRate));
}

int totalSamples (const Plan& plan)
{
    int total = 0;
    for (const auto& s : plan)
        total += s.numSamples;
    return total;
}

juce::Array<int> lfeChannels (const juce::AudioChannelSet& set)
{
    juce::Array<int> result;
    for (int i = 0; i < set.size(); ++i)
    {
        const auto type = set.getTypeOfChannel (i);
        if (type == juce::AudioChannelSet::LFE || type == juce::AudioChannelSet::LFE2)
            result.add (i);
    }
    return result;
}

RunResult runPlan (PluginInstance& instance, const Plan& plan, const RunSettings& settings,
                   const juce::AudioChannelSet& inputLayout, const juce::AudioChannelSet& outputLayout)
{
    RunResult result;
    result.numInputs = instance.getNumInputChannels();
    result.numOutputs = instance.getNumOutputChannels();
    // Processing is in place, so the buffer needs room for the larger of the two channel counts.
    // Channels beyond the inputs go in silent.
    const auto numChannels = juce::jmax (result.numInputs, result.numOutputs, 1);
    const auto blockSize = juce::jmax (1, settings.blockSize);

    juce::AudioBuffer<float> work (numChannels, blockSize), input (numChannels, blockSize);
    std::vector<int> segmentOfSample ((size_t) blockSize, 0);
    result.peaks.assign (plan.size(), std::vector<float> ((size_t) result.numOutputs, 0.0f));

    const auto lfeOut = lfeChannels (outputLayout);
    const bool sameLayout = inputLayout == outputLayout;

    juce::Random random (settings.seed);
    size_t segment = 0;
    int positionInSegment = 0;
    int callIndex = 0;
    const auto total = totalSamples (plan);

    auto stopped = [&settings] { return settings.stop != nullptr && settings.stop->load(); };

    for (int done = 0;;)
    {
        // Tested between blocks only, so a stop lets the current block finish, and the result
        // covers the blocks done so far.
        if (stopped())
            break;
        if (done >= total)
        {
            if (! settings.loopUntilStopped)
                break;
            // Starts the plan again, but the random generator runs on, so a later pass gets fresh
            // noise. Peaks and other findings accumulate over the passes.
            done = 0;
            segment = 0;
            positionInSegment = 0;
        }

        const auto count = juce::jmin (blockSize, total - done);

        // The input of this block.
        input.clear();
        for (int i = 0; i < count; ++i)
        {
            // A loop rather than a single step, so that empty segments are passed over. With
            // segments of 100, 0 and 50 samples and blocks of 120, the first block holds samples 0
            // to 99 of segment 0 and then 20 of segment 2; the second block has the remaining 30.
            while (segment < plan.size() && positionInSegment >= plan[segment].numSamples)
            {
                ++segment;
                positionInSegment = 0;
            }
            segmentOfSample[(size_t) i] = (int) segment;

            const auto part = plan[segment].part;
            // Noise is drawn frame by frame, channel after channel, so the input for a given seed
            // doesn't depend on the block size. Its values lie within 0.25 either side of zero.
            for (int ch = 0; ch < result.numInputs; ++ch)
            {
                float value = 0.0f;
                if (part == Part::impulse)
                    value = positionInSegment == 0 ? 0.5f : 0.0f;
                else if (part == Part::noise)
                    value = (random.nextFloat() - 0.5f) * 0.5f;
                input.setSample (ch, i, value);
            }
            ++positionInSegment;
        }

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copy (work.getWritePointer (ch), input.getReadPointer (ch), count);

        // To the plug-in, in one call or in calls of callSize samples.
        const auto callSize = settings.callSize > 0 ? settings.callSize : count;
        // A block of 512 with a callSize of 200 reaches the plug-in as 200, 200 and 112 samples.
        for (int start = 0; start < count; start += callSize)
        {
            juce::AudioBuffer<float> view (work.getArrayOfWritePointers(), numChannels, start, juce::jmin (callSize, count - start));

            if (settings.beforeCall)
                settings.beforeCall();

            const bool counted = settings.countAllocationsAndLocks;
            // Counting encloses process() alone: the view and beforeCall come earlier, so what
            // they allocate or lock is left out.
            if (counted)
                AudioThreadCounter::start();
            instance.process (view);
            if (counted)
            {
                const auto counts = AudioThreadCounter::stop();
                // Strictly greater, so the index kept is that of the first call to reach the
                // maximum. Indices count process() calls, not blocks.
                if (counts.allocations > result.mostAllocations)
                {
                    result.mostAllocations = counts.allocations;
                    result.callWithMostAllocations = callIndex;
                }
                if (counts.locks > result.mostLocks)
                {
                    result.mostLocks = counts.locks;
                    result.callWithMostLocks = callIndex;
                }
                if (counts.posts > result.mostPosts)
                {
                    result.mostPosts = counts.posts;
                    result.callWithMostPosts = callIndex;
                }
                result.totalAllocations += counts.allocations;
                result.totalPosts += counts.posts;
            }
            ++callIndex;
        }

        // What came out.
        for (int ch = 0; ch < result.numOutputs; ++ch)
        {
            const auto* out = work.getReadPointer (ch);
            const bool isLfe = lfeOut.contains (ch);
            const bool lfeFromInput = isLfe && sameLayout && ch < result.numInputs;

            for (int i = 0; i < count; ++i)
            {
                const auto x = out[i];
                std::uint32_t bits;
                std::memcpy (&bits, &x, sizeof (bits));
                // Hashes the bit patterns, so 0.0 and -0.0 differ and NaNs count too. Samples are
                // taken channel by channel within a block, so with several outputs only runs of
                // the same block size have comparable hashes; callSize doesn't affect the order.
                result.outputHash = (result.outputHash ^ bits) * 1099511628211ull;

                if (! std::isfinite (x))
                {
                    // A non-finite sample replaces an earlier denormal message, but a denormal
                    // never replaces this one. The position is relative to the start of the plan.
                    if (result.finite)
                        result.firstProblem = "non-finite sample on channel " + juce::String (ch) + " at " + juce::String (done + i);
                    result.finite = false;
                    continue;
                }
                if (x != 0.0f && std::abs (x) < FLT_MIN)
                {
                    if (result.denormalFree && result.finite)
                        result.firstProblem = "denormal on channel " + juce::String (ch) + " at " + juce::String (done + i);
                    result.denormalFree = false;
                }

                // Looked up per sample, since a block can span segments. A tail counts towards the
                // segment in which it is heard, not the one that caused it.
                auto& peak = result.peaks[(size_t) segmentOfSample[(size_t) i]][(size_t) ch];
                peak = juce::jmax (peak, std::abs (x));

                if (isLfe)
                {
                    // With equal layouts the LFE has to come through undelayed and exactly equal,
                    // hence the saved input and the comparison without tolerance. With different
                    // layouts it has to be silent.
                    const auto expected = lfeFromInput ? input.getSample (ch, i) : 0.0f;
                    if (x != expected)
                        result.lfeAsExpected = false;
                }
            }
        }

        done += count;
        framesProcessed.fetch_add (count, std::memory_order_relaxed);
    }

    result.numCalls = callIndex;
    return result;
}

SegmentLevels levelsOf (const RunResult& run, size_t segment, const juce::AudioChannelSet& outputLayout)
{
    SegmentLevels levels;
    int loudspeaker = 0;
    const auto lfe = lfeChannels (outputLayout);
    for (int ch = 0; ch < run.numOutputs; ++ch)
    {
        if (lfe.contains (ch))
            continue;
        const auto peak = run.peaks[segment][(size_t) ch];
        levels.loudest = juce::jmax (levels.loudest, peak);
        // The first loudspeaker sets the minimum; starting from the default could report a level
        // that no channel had. Peaks of 0.5, 0.1 and 0.3 give 0.5 and 0.1, with LFE channels
        // ignored.
        levels.quietest = loudspeaker == 0 ? peak : juce::jmin (levels.quietest, peak);
        ++loudspeaker;
    }
    return levels;
}

juce::String decibels (float peak)
{
    // The floor of -400 keeps very faint peaks distinct where the default of -100 would clamp
    // them: 0.000001 prints as -120.0 dBFS.
    return peak <= 0.0f ? juce::String ("silence") : juce::String (juce::Decibels::gainToDecibels (peak, -400.0f), 1) + " dBFS";
}
} // namespace quenta::host::Battery
