/*
 * Checks a multichannel ring buffer and its reader with ramps whose sample values encode frame and
 * channel, so a misplaced sample shows by its value. Blocks go in through the write calls and are
 * checked either in the raw storage or through a reader, which keeps its own place behind the
 * write position. A full lap looks the same as an empty ring, so a test has to drain the reader
 * before a whole ring length piles up. The threaded test keeps to this by reporting the reader's
 * progress back to the writer.
 */
#include "dsp/MultichannelRingBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// A block of numChannels x numSamples whose sample (c, s) is first + s + 1000 c.
struct RampBlock
{
    RampBlock (int numChannels, int numSamples, float first = 0.0f) : buffer (numChannels, numSamples)
    {
        for (int c = 0; c < numChannels; ++c)
            for (int s = 0; s < numSamples; ++s)
                buffer.setSample (c, s, first + (float) s + 1000.0f * (float) c);
    }

    // The block is a view into buffer, so the RampBlock has to outlive its use.
    juce::dsp::AudioBlock<float> block() { return juce::dsp::AudioBlock<float> (buffer); }

    juce::AudioBuffer<float> buffer;
};

// Returns one channel, but the read takes the waiting frames of all channels: a second call for
// another channel finds nothing left.
std::vector<float> readAll (MultichannelRingBufferReader& reader, int channel, int numChannels)
{
    // At least one sample is allocated, so the buffer is not empty when nothing is ready.
    juce::AudioBuffer<float> out (numChannels, juce::jmax (1, reader.getNumReady()));
    const auto n = reader.getNumReady();
    std::vector<float> result;

    if (n > 0)
    {
        juce::dsp::AudioBlock<float> block (out);
        reader.read (block.getSubBlock (0, (size_t) n));

        for (int s = 0; s < n; ++s)
            result.push_back (out.getSample (channel, s));
    }

    return result;
}
} // namespace

TEST (MultichannelRingBuffer, SetSizeKeepsAnUnchangedShapeAndResetsAnyOther)
{
    MultichannelRingBuffer ring;
    ring.setSize (2, 8);
    RampBlock data (2, 3, 1.0f);
    ring.write (data.block(), 0);
    ASSERT_EQ (ring.getWritePosition(), 3);

    ring.setSize (2, 8);
    EXPECT_EQ (ring.getWritePosition(), 3);
    // Channel 1, frame 2 of the ramp is 1 + 2 + 1000 = 1003: the second setSize kept the contents
    // as well as the position.
    EXPECT_EQ (ring.getReadPointer (1)[2], 1003.0f);

    for (const auto& [channels, samples] : { std::pair { 3, 8 }, std::pair { 3, 9 } })
    {
        // Moves the position off zero and leaves samples behind, so the checks below prove a
        // reset. From 2 x 8, the first pass changes the channel count alone, the second the length
        // alone.
        ring.write (data.block(), 0);
        ring.setSize (channels, samples);
        EXPECT_EQ (ring.getWritePosition(), 0);
        ASSERT_EQ (ring.getNumChannels(), channels);
        ASSERT_EQ (ring.getNumSamples(), samples);

        for (int c = 0; c < channels; ++c)
            for (int s = 0; s < samples; ++s)
                EXPECT_EQ (ring.getReadPointer (c)[s], 0.0f);
    }
}

TEST (MultichannelRingBuffer, UnallocatedRingCopiesNothingAndHasNothingReady)
{
    MultichannelRingBuffer ring;
    MultichannelRingBufferReader reader (ring);
    RampBlock data (2, 5);

    EXPECT_FALSE (ring.isAllocated());
    ring.write (data.block(), 0);
    ring.writeWithoutAdvancing (data.block());

    EXPECT_EQ (ring.getWritePosition(), 0);
    EXPECT_EQ (reader.getNumReady(), 0);
    EXPECT_EQ (reader.read (data.block()), 0);
    // The ramp's own value, 4 + 1000: a read that returns 0 must leave the destination untouched.
    EXPECT_EQ (data.buffer.getSample (1, 4), 1004.0f);

    // A ring of zero length behaves the same.
    ring.setSize (2, 0);
    ring.write (data.block(), 0);
    EXPECT_EQ (ring.getWritePosition(), 0);
    EXPECT_EQ (reader.getNumReady(), 0);
    EXPECT_EQ (reader.read (data.block()), 0);
}

TEST (MultichannelRingBuffer, WriteAdvancesByTheBlockAndWrapsToTheStart)
{
    MultichannelRingBuffer ring;
    ring.setSize (2, 10);
    MultichannelRingBufferReader reader (ring);

    // A write beyond the last ring channel (or before the first) copies nothing but still advances.
    RampBlock data (2, 4, 1.0f);
    ring.write (data.block(), 2);
    ring.write (data.block(), -1);
    EXPECT_EQ (ring.getWritePosition(), 8);
    EXPECT_EQ (ring.getReadPointer (0)[0], 0.0f);
    EXPECT_EQ (ring.getReadPointer (1)[5], 0.0f);
    EXPECT_EQ (reader.getNumReady(), 8);
    // Taking the 8 frames brings the reader level with the write position, so the ready count
    // after the lap starts from zero.
    juce::AudioBuffer<float> skipped (2, 8);
    reader.read (juce::dsp::AudioBlock<float> (skipped));

    // Exactly one ring length brings the position back: nothing is ready afterwards.
    RampBlock lap (1, 10, 100.0f);
    ring.write (lap.block(), 1);
    EXPECT_EQ (ring.getWritePosition(), 8);
    EXPECT_EQ (reader.getNumReady(), 0);
    // The lap starts at index 8, so 100 and 101 land at 8 and 9, 102 wraps to index 0, and the
    // last value, 109, ends at index 7.
    EXPECT_EQ (ring.getReadPointer (1)[8], 100.0f);
    EXPECT_EQ (ring.getReadPointer (1)[7], 109.0f);
}

TEST (MultichannelRingBuffer, ReadWrapsInsideOneCallAndKeepsFrameOrder)
{
    MultichannelRingBuffer ring;
    ring.setSize (2, 7);
    MultichannelRingBufferReader reader (ring);

    // Runs on across blocks, so a stale frame from an earlier lap cannot match the expected value.
    float next = 0.0f;

    // Odd block sizes walk the position over every wrap point.
    for (const auto blockSize : { 1, 3, 5, 6, 2, 4, 6, 1 })
    {
        RampBlock data (2, blockSize, next);
        ring.write (data.block(), 0);

        // Drained after each write. The largest block, 6, stays below the ring length of 7, where
        // the ready count would read 0. The third block starts at index 4 and fills 4, 5, 6, 0 and
        // 1.
        const auto values = readAll (reader, 1, 2);
        ASSERT_EQ ((int) values.size(), blockSize);

        for (int s = 0; s < blockSize; ++s)
            EXPECT_EQ (values[(size_t) s], 1000.0f + next + (float) s);

        next += (float) blockSize;
    }
}

TEST (MultichannelRingBuffer, WriteWithoutAdvancingIsPublishedByTheNextWrite)
{
    MultichannelRingBuffer ring;
    ring.setSize (3, 6);
    MultichannelRingBufferReader reader (ring);

    RampBlock dry (1, 4, 10.0f);
    ring.writeWithoutAdvancing (dry.block());
    EXPECT_EQ (reader.getNumReady(), 0);

    // Not published, so a second one overwrites it.
    RampBlock dryAgain (1, 4, 20.0f);
    ring.writeWithoutAdvancing (dryAgain.block());

    RampBlock wet (2, 4, 50.0f);
    // Writes channels 1 and 2 and advances the one position that the channels share, which also
    // makes the dry frames in channel 0 readable.
    ring.write (wet.block(), 1);
    ASSERT_EQ (reader.getNumReady(), 4);

    EXPECT_EQ (readAll (reader, 0, 3), (std::vector<float> { 20, 21, 22, 23 }));

    // Frames that cross the end of the ring wrap as well.
    ring.writeWithoutAdvancing (dry.block());
    // Both calls start at index 4 of 6 and fill 4, 5, 0 and 1. The dry call has to come first,
    // because this one moves the position on.
    ring.write (wet.block(), 1);
    juce::AudioBuffer<float> out (3, 4);
    juce::dsp::AudioBlock<float> outBlock (out);
    ASSERT_EQ (reader.read (outBlock), 4);

    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ (out.getSample (0, s), 10.0f + (float) s);
        EXPECT_EQ (out.getSample (1, s), 50.0f + (float) s);
        EXPECT_EQ (out.getSample (2, s), 1050.0f + (float) s);
    }
}

TEST (MultichannelRingBuffer, ReaderOnAnotherThreadSeesOnlyCompleteFramesInOrder)
{
    constexpr int numChannels = 4;
    constexpr int totalFrames = 200000;

    MultichannelRingBuffer ring;
    ring.setSize (numChannels, 4096);
    MultichannelRingBufferReader reader (ring);
    std::atomic<int> consumed { 0 };
    // Lets the writer leave its loop when the reader gives up early. Without it, consumed would
    // stop rising, the writer would yield for ever and join would not return.
    std::atomic<bool> stop { false };

    std::thread writer ([&] {
        // 37 shares no factor with 4096, so the block boundaries drift across the ring instead of
        // wrapping at the same frame on each lap.
        juce::AudioBuffer<float> buffer (numChannels, 37);
        int written = 0;

        while (written < totalFrames && ! stop.load())
        {
            // Never lap the reader: there is no overflow detection.
            const auto n = juce::jmin (37, totalFrames - written);

            // Keeps the unread frames below 4000, under the ring's 4096. consumed lags behind the
            // real reads, so the difference can only be too large, which makes the writer wait
            // longer than needed.
            if (written + n - consumed.load() >= 4000)
            {
                std::this_thread::yield();
                continue;
            }

            // Frame number plus a quarter per channel. Below 200000 such values are exact in a
            // float, so the reader can compare with ==, and a frame mixed from two laps shows up.
            for (int s = 0; s < n; ++s)
                for (int c = 0; c < numChannels; ++c)
                    buffer.setSample (c, s, (float) (written + s) + 0.25f * (float) c);

            ring.write (juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) n), 0);
            written += n;
        }
    });

    juce::AudioBuffer<float> out (numChannels, 4096);
    int expected = 0;
    bool inOrder = true;

    while (expected < totalFrames && inOrder)
    {
        const auto ready = reader.getNumReady();

        if (ready == 0)
        {
            std::this_thread::yield();
            continue;
        }

        reader.read (juce::dsp::AudioBlock<float> (out).getSubBlock (0, (size_t) ready));

        for (int s = 0; s < ready && inOrder; ++s, ++expected)
            for (int c = 0; c < numChannels; ++c)
                inOrder = inOrder && out.getSample (c, s) == (float) expected + 0.25f * (float) c;

        // Stored only after the frames were copied out and checked, so the writer does not reuse
        // their places early.
        consumed.store (expected);
    }

    stop.store (true);
    writer.join();
    EXPECT_TRUE (inOrder);
    EXPECT_EQ (expected, totalFrames);
}

TEST (MultichannelRingBuffer, WriteBlockLeavesWhatFrameByFrameWritesLeave)
{
    // Blocks shorter than, as long as and longer than the ring, wrapping at different places.
    for (const auto length : { 3, 7, 10, 23 })
    {
        // Both rings get the same ramps, one through write and one through writeBlock. With 23
        // frames in a ring of 10, the last ten remain: frame 13 at index 3, frame 22 at index 2,
        // and the position ends at 3.
        MultichannelRingBuffer byFrames, byBlocks;
        byFrames.setSize (2, 10);
        byBlocks.setSize (2, 10);

        for (int i = 0; i < 4; ++i)
        {
            // Steps of 100 exceed the longest block, 23, so samples left from an earlier round
            // differ from new ones.
            RampBlock ramp (2, length, (float) (100 * i));
            byFrames.write (ramp.block(), 0);
            byBlocks.writeBlock (ramp.block());

            ASSERT_EQ (byBlocks.getWritePosition(), byFrames.getWritePosition()) << length;

            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < 10; ++s)
                    ASSERT_EQ (byBlocks.getReadPointer (c)[s], byFrames.getReadPointer (c)[s]) << length << " " << c << " " << s;
        }
    }
}
