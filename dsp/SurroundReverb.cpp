/*
 * Runs the reverb in place over a block of loudspeaker channels. The prepare method sizes the wet
 * buffer and the stages, and process then cuts each block into chunks that fit that buffer. For
 * each chunk the early reflections and the late reverb get the same dry input and a cleared wet
 * buffer, the balancer works on the wet signal, and the output stage combines both into the
 * caller's channels. Until prepare has run, the wet buffer has no length and process returns
 * without touching the audio.
 */
#include "dsp/SurroundReverb.h"

#include "foundation/ChannelLayouts.h"

#include <cstdint>
#include <cstring>

namespace
{
// True when a sample of the block is infinite or not a number: its exponent bits are all set.
bool holdsNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Results are gathered with OR and no early exit. The test is on integer bits, so it holds
    // even where the compiler may assume finite floats: 1.0f is 0x3f800000 and fails the mask
    // test, infinity is 0x7f800000 and passes.
    std::uint32_t found = 0;

    for (size_t c = 0; c < block.getNumChannels(); ++c)
    {
        const auto* samples = block.getChannelPointer (c);

        for (size_t s = 0; s < block.getNumSamples(); ++s)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + s, sizeof (bits));
            found |= (bits & 0x7f800000u) == 0x7f800000u ? 1u : 0u;
        }
    }

    return found != 0;
}
} // namespace

template <typename SampleType>
SurroundReverb<SampleType>::SurroundReverb (ppf::Bundle& bundle, float highestRate)
    : earlyReflections (bundle, highestRate),
      lateReverb (bundle, highestRate),
      spatialBalancer (bundle),
      outputStage (bundle)
{
}

template <typename SampleType>
void SurroundReverb<SampleType>::prepare (const juce::dsp::ProcessSpec& spec, const juce::AudioChannelSet& newLayout)
{
    sampleRate = (float) spec.sampleRate;
    layout = withoutLfeChannels (newLayout);

    earlyReflections.prepare (spec, layout);
    lateReverb.prepare (spec);
    spatialBalancer.prepare (layout, spec.sampleRate);

    // Longer blocks are processed in chunks, so the wet buffer never needs more.
    const auto numChannels = juce::jmin ((int) spec.numChannels, maxChannels);
    // The minimum is taken unsigned, before the cast, so a huge block size cannot turn negative. A
    // block size of 0 still gives length 1, which keeps the buffer from looking unprepared.
    const auto length = juce::jlimit (1, maxChunkLength, (int) juce::jmin (spec.maximumBlockSize, (juce::uint32) maxChunkLength));
    wetBuffer.setSize (numChannels, length);

    outputStage.prepare (spec.sampleRate);

    // What was played before a prepare never comes back after it.
    clearState();
}

template <typename SampleType>
void SurroundReverb<SampleType>::process (const juce::dsp::AudioBlock<SampleType>& block) noexcept
{
    const auto chunkLength = (size_t) wetBuffer.getNumSamples();
    // Channels beyond the wet buffer's count are left as they came in.
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) wetBuffer.getNumChannels());

    // Not prepared.
    if (chunkLength == 0)
        return;

    const auto channels = block.getSubsetChannelBlock (0, numChannels);
    const auto total = block.getNumSamples();
    size_t start = 0;

    // An empty block still takes up the per-block settings.
    do
    {
        // With chunks of 512, a block of 1200 runs as 512, 512 and 176. An empty block makes one
        // pass of length 0.
        const auto length = juce::jmin (chunkLength, total - start);
        processChunk (channels.getSubBlock (start, length));
        start += length;
    } while (start < total);
}

template <typename SampleType>
void SurroundReverb<SampleType>::processChunk (const juce::dsp::AudioBlock<SampleType>& dry) noexcept
{
    // Checked before the stages run, because the output replaces the input in the same memory.
    const auto poisonedInput = holdsNonFinite (dry);

    const auto wet = juce::dsp::AudioBlock<SampleType> (wetBuffer)
                         .getSubsetChannelBlock (0, dry.getNumChannels())
                         .getSubBlock (0, dry.getNumSamples());
    // Wipes what the previous chunk left in the shared buffer.
    wet.clear();

    earlyReflections.updateIfChanged();
    earlyReflections.process (dry, wet);
    lateReverb.process (dry, wet);
    spatialBalancer.process (wet);
    outputStage.process (dry, wet);

    // By now dry holds the output, so this second test catches values that went bad inside the
    // engine. The chunk itself is passed on unchanged; the clearing helps from the next chunk on.
    if (poisonedInput || holdsNonFinite (dry))
        clearState();
}

template <typename SampleType>
void SurroundReverb<SampleType>::clearState() noexcept
{
    earlyReflections.clearState();
    lateReverb.clearState();
    outputStage.clearFilterStates();
}

template class SurroundReverb<float>;
