// The engine runs on the audio thread: after prepare, process must not allocate. This binary
// replaces the global allocator (operator new and malloc) to count the allocations of a thread.
#include "EngineTestSupport.h"

#include "dsp/SurroundReverb.h"
#include "foundation/ChannelLayouts.h"
#include "tests/support/CountAllocations.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine_test;

TEST (SurroundReverbAllocation, CounterSeesAllocations)
{
    const auto counted = test_support::countAllocations ([] {
        auto* p = new int (3);
        test_support::allocationSink = p;
        delete p;
        void* q = std::malloc (16);
        test_support::allocationSink = q;
        std::free (q);
    });

    EXPECT_EQ (counted, 2);
}

TEST (SurroundReverbAllocation, ProcessAllocatesNothingAfterPrepare)
{
    juce::ScopedNoDenormals noDenormals;

    for (const auto& set : supportedChannelLayouts)
    {
        const auto layout = withoutLfeChannels (set);
        const auto channels = layout.size();

        ReverbBundle b;
        SurroundReverb<float> engine (b.bundle);
        engine.setRandomSeed (1);

        // Blocks up to 20000 samples: long ones are processed in chunks.
        engine.prepare (specFor (48000.0, 20000, channels), layout);

        juce::AudioBuffer<float> audio (channels, 20000);
        juce::Random random (5);
        juce::dsp::AudioBlock<float> block (audio);

        const auto fill = [&] {
            for (int c = 0; c < channels; ++c)
                for (int s = 0; s < audio.getNumSamples(); ++s)
                    audio.setSample (c, s, random.nextFloat() - 0.5f);
        };

        fill();

        // Every path: the first lists fading in, crossfades after "size" and "decay" moves, a
        // pending list waiting, balance and shelf ramps, an empty block, a long block and a block
        // holding NaN (which clears the state).
        const auto changes = [&b] (int i) {
            b.set (ParameterIDs::size, 0.3f + 0.05f * (float) (i % 8));
            b.set (ParameterIDs::decay, 1.0f + (float) (i % 5));
            b.set (ParameterIDs::spatialBalanceFrontBack, i % 2 == 0 ? 0.5f : -0.5f);
            b.set (ParameterIDs::spatialBalanceUpDown, i % 3 == 0 ? 0.7f : -0.2f);
            b.set (ParameterIDs::highEQFreqInHz, 1000.0f + 500.0f * (float) (i % 4));
            b.set (ParameterIDs::diffusion, (float) (i % 3) * 0.4f);
            b.set (ParameterIDs::highDampFreqInHz, 2000.0f + 1000.0f * (float) (i % 3));
            b.set (ParameterIDs::mix, 0.5f + 0.1f * (float) (i % 5));
        };

        std::int64_t counted = 0;

        for (int i = 0; i < 30; ++i)
        {
            if (i > 0)
                changes (i);

            const auto length = i == 10 ? 0 : (i == 20 ? 20000 : 512);

            if (i == 25)
                audio.setSample (0, 7, std::numeric_limits<float>::quiet_NaN());

            counted += test_support::countAllocations ([&] { engine.process (block.getSubBlock (0, (size_t) length)); });
        }

        EXPECT_EQ (counted, 0) << layout.getSpeakerArrangementAsString();
    }
}
