/*
 * Checks the diffusion network's buffer capacities, its delays for given sizes and sample rates,
 * its allpass gains, and its output samples. Each test sets parameters on a ReverbBundle, and the
 * network built on that bundle takes them up through prepare or an explicit update call. The last
 * two tests rebuild the network out of separate DiffusionDelayLines behind a high-pass and a
 * low-pass filter, and demand bit-equal output. That reference shares no state with the network,
 * so delays and gains have to be handed to it at the same sample at which the network changes its
 * own.
 */
#include "EngineTestSupport.h"

#include "dsp/DiffusionDelayLine.h"
#include "dsp/DiffusionNetwork.h"
#include "dsp/FdnLateReverb.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine_test;

TEST (DiffusionNetwork, CapacitiesHoldTheLongestDelays)
{
    ReverbBundle b;
    DiffusionNetwork network (b.bundle);

    // ceil (P^1.696 x 384000 / 44100 x 1.05) for the primes 59, 61, 67, 71, 79.
    const int expected[] = { 9214, 9750, 11432, 12613, 15117 };

    // The capacities are read before prepare, so they must not depend on the sample rate the
    // network later runs at.
    for (int k = 0; k < DiffusionNetwork::numStages; ++k)
        EXPECT_EQ (network.getCapacity (k), expected[k]);

    // At size 1 and 384 kHz every line's delay fits without being cut, the six chosen factors of
    // lines 10 to 15 included.
    b.set (ParameterIDs::size, 1.0f);
    network.prepare (384000.0f);

    for (int k = 0; k < DiffusionNetwork::numStages; ++k)
    {
        for (int j = 0; j < DiffusionNetwork::numLines; ++j)
        {
            const auto factor = DiffusionNetwork::lineFactors[(size_t) j];
            // Even stages multiply the exponent by the line's factor and odd stages divide by it,
            // so a factor above 1 lengthens the former and shortens the latter.
            const auto exponent = k % 2 == 0 ? 1.6f * factor : 1.6f / factor;
            const auto unlimited = std::pow ((float) DiffusionNetwork::stagePrimes[(size_t) k], exponent) * 384000.0f / 44100.0f;
            EXPECT_LT (unlimited, (float) network.getCapacity (k)) << k << " " << j;
            // Odd stages divide by the factor, so a small one makes their delays long.
            EXPECT_GT (factor, 0.9f);
        }
    }
}

TEST (DiffusionNetwork, DelaysGrowWithSizeAndScaleWithRate)
{
    struct Case
    {
        float size, rate;
        int stage, line, delay;
    };

    const Case cases[] = {
        { 0.0f, 44100.0f, 0, 0, 64 },  // 59^1.02 = 64.01
        { 1.0f, 44100.0f, 0, 0, 776 }, // 59^1.632 = 776.3
        { 0.0f, 96000.0f, 0, 0, 139 }, // 64.01 x 96000 / 44100 = 139.3
        { 0.0f, 44100.0f, 1, 0, 56 },  // 61^(1 / 1.02) = 56.1: odd stages shorten
        { 0.0f, 44100.0f, 4, 8, 103 }, // 79^1.06 = 102.7
    };

    for (const auto& c : cases)
    {
        ReverbBundle b;
        // Set ahead of prepare, which has to work out the delays from it: no updateDelays call
        // follows in this loop.
        b.set (ParameterIDs::size, c.size);
        DiffusionNetwork network (b.bundle);
        network.prepare (c.rate);
        EXPECT_EQ (network.getDelay (c.stage, c.line), c.delay) << c.size << " " << c.rate << " " << c.stage << " " << c.line;
    }

    // The delays follow "size" once per call, unless it did not change.
    ReverbBundle b;
    DiffusionNetwork network (b.bundle);
    network.prepare (44100.0f);
    // Taken at the default size, which must lie above 0.1 for the comparison below to hold.
    const auto before = network.getDelay (2, 5);
    b.set (ParameterIDs::size, 0.1f);
    network.updateDelays (false);
    EXPECT_LT (network.getDelay (2, 5), before);
}

TEST (DiffusionNetwork, AllpassGainsStartAtTheCurrentDiffusion)
{
    for (const auto diffusion : { 0.0f, 0.3f, 1.0f })
    {
        ReverbBundle b;
        b.set (ParameterIDs::diffusion, diffusion);
        FdnLateReverb<float> late (b.bundle);
        late.prepare (specFor (48000.0, 512, 2));

        auto& network = late.getDiffusionNetwork();

        // Right after prepare, before the value ever moves: stage 3 at 0.5, the others follow.
        for (int k = 0; k < DiffusionNetwork::numStages; ++k)
            EXPECT_EQ (network.getGain (k), k == 3 ? 0.5f : diffusion * 0.5f) << diffusion << " " << k;

        juce::AudioBuffer<float> in (2, 512), wet (2, 512);
        in.clear();
        wet.clear();
        juce::dsp::AudioBlock<float> inBlock (in), wetBlock (wet);
        // One silent block with "diffusion" untouched: a gain still ramping towards its value
        // would show up as a difference in the loop below.
        late.process (inBlock, wetBlock);

        for (int k = 0; k < DiffusionNetwork::numStages; ++k)
            EXPECT_EQ (network.getGain (k), k == 3 ? 0.5f : diffusion * 0.5f) << diffusion << " " << k;

        // A change ramps over 50 ms; stage 3 stays at 0.5.
        b.set (ParameterIDs::diffusion, 0.8f);

        // Five blocks are 2560 samples, just past the 2400 samples that 50 ms take at 48 kHz, so
        // the gain can be compared exactly with its target of 0.8 x 0.5.
        for (int block = 0; block < 5; ++block)
            late.process (inBlock, wetBlock);

        EXPECT_EQ (network.getGain (0), 0.4f);
        EXPECT_EQ (network.getGain (3), 0.5f);
    }

    // What it sounds like: diffusion 0 and a hair above it give nearly the same response (with
    // the stages left at 0.5 they would not).
    const auto response = [] (float diffusion) {
        ReverbBundle b;
        b.set (ParameterIDs::earlyLateMix, 1.0f);
        b.set (ParameterIDs::diffusion, diffusion);
        FdnLateReverb<float> late (b.bundle);
        // Both responses use the same seed, set before prepare, so that they differ through the
        // diffusion value and not through the random choices.
        late.setRandomSeed (2);
        late.prepare (specFor (48000.0, 512, 1));
        juce::AudioBuffer<float> in (1, 48000), wet (1, 48000);
        in.clear();
        wet.clear();
        in.setSample (0, 4800, 1.0f); // after the lines' first head switches
        juce::dsp::AudioBlock<float> inBlock (in), wetBlock (wet);

        // 48000 is not a multiple of 512: after 93 full blocks the last one has 384 samples, hence
        // the jmin.
        for (size_t start = 0; start < 48000; start += 512)
            late.process (inBlock.getSubBlock (start, juce::jmin ((size_t) 512, 48000 - start)),
                          wetBlock.getSubBlock (start, juce::jmin ((size_t) 512, 48000 - start)));

        return wet;
    };

    const auto atZero = response (0.0f);
    // A diffusion of 0.002 means an allpass gain of 0.001, against exactly 0 in the other
    // response.
    const auto justAbove = response (0.002f);
    double difference = 0.0, total = 0.0;

    for (int s = 0; s < 48000; ++s)
    {
        difference += std::pow ((double) atZero.getSample (0, s) - justAbove.getSample (0, s), 2.0);
        total += std::pow ((double) atZero.getSample (0, s), 2.0);
    }

    // The squared difference is measured against the response's own energy and may reach 0.1 % of
    // it. The strict comparison also fails if both responses are silent.
    EXPECT_LT (difference, 1.0e-3 * total);
}

TEST (DiffusionNetwork, RunsEveryLineAsItsDelayLineRecord)
{
    // The network keeps the lines' shared timing once; the lines run one by one as
    // DiffusionDelayLines must give the same samples, through head switches and a change of
    // delays.
    ReverbBundle b;
    b.set (ParameterIDs::size, 0.4f);
    b.set (ParameterIDs::diffusion, 0.7f);
    b.set (ParameterIDs::lowDampFreqInHz, 50.0f);
    b.set (ParameterIDs::highDampFreqInHz, 8000.0f);

    const auto rate = 48000.0f;
    DiffusionNetwork network (b.bundle);
    network.prepare (rate);

    // Indexed by stage, then line. All lines of a stage share its capacity.
    std::vector<std::vector<DiffusionDelayLine>> referenceLines;

    for (int k = 0; k < DiffusionNetwork::numStages; ++k)
        referenceLines.emplace_back ((size_t) DiffusionNetwork::numLines, DiffusionDelayLine (network.getCapacity (k)));

    const auto copyDelaysAndGains = [&] {
        for (int k = 0; k < DiffusionNetwork::numStages; ++k)
        {
            for (int j = 0; j < DiffusionNetwork::numLines; ++j)
            {
                referenceLines[(size_t) k][(size_t) j].delay = network.getDelay (k, j);
                referenceLines[(size_t) k][(size_t) j].gain = network.getGain (k);
            }
        }
    };

    copyDelaysAndGains();

    // The restart comes after the first delays are in place. The later change of delays is copied
    // without a restart, so the running heads have to cope with it as the network's do.
    for (auto& stage : referenceLines)
        for (auto& line : stage)
            line.restart();

    // One filter channel per line, so each line keeps its own filter state.
    MultiChannelFilter lowDamp, highDamp;
    lowDamp.prepare (16, 0.0f);
    highDamp.prepare (16, 0.0f);
    FilterDesign::setFirstOrderHighPass (lowDamp, FilterDesign::prewarp (50.0f, rate));
    FilterDesign::setFirstOrderLowPass (highDamp, FilterDesign::prewarp (8000.0f, rate));

    juce::Random random (8);
    // Ends the run at the first mismatch, since the recursive lines would carry one wrong sample
    // into many later failures.
    bool same = true;

    for (int s = 0; s < 12000 && same; ++s)
    {
        if (s == 5000)
        {
            b.set (ParameterIDs::size, 0.9f);
            // The network recalculates first and the reference copies the result, both before
            // sample 5000 is processed. In the other order the reference would keep the old
            // delays.
            network.updateDelays (false);
            copyDelaysAndGains();
        }

        float in[16], out[16];

        for (auto& v : in)
            v = random.nextFloat() - 0.5f;

        network.process (in, out);

        for (int j = 0; j < 16 && same; ++j)
        {
            // High-pass first, then low-pass, then the stages in series. The order matters because
            // the results are compared bit for bit, and rounding differs between orders.
            auto w = highDamp.processFirstOrder (lowDamp.processFirstOrder (in[j], j), j);

            for (int k = 0; k < DiffusionNetwork::numStages; ++k)
                w = referenceLines[(size_t) k][(size_t) j].processAllpass (w);

            same = w == out[j];
            EXPECT_EQ (w, out[j]) << "sample " << s << " line " << j;
        }
    }
}

TEST (DiffusionNetwork, BlocksRunEveryLineAsItsDelayLineRecord)
{
    // A block at a time, as the late reverb runs it: through head switches, a change of delays,
    // a ramp of the allpass gain, write positions and heads wrapping at the buffers' ends, and the
    // shortest delays (size 0 at 44.1 kHz, 48 samples: shorter than a block).
    struct Case
    {
        float size, rate;
    };

    for (const auto& c : { Case { 0.0f, 44100.0f }, Case { 0.7f, 96000.0f } })
    {
        ReverbBundle b;
        b.set (ParameterIDs::size, c.size);
        b.set (ParameterIDs::diffusion, 0.6f);
        b.set (ParameterIDs::lowDampFreqInHz, 50.0f);
        b.set (ParameterIDs::highDampFreqInHz, 8000.0f);

        DiffusionNetwork network (b.bundle);
        network.prepare (c.rate);

        std::vector<std::vector<DiffusionDelayLine>> referenceLines;

        for (int k = 0; k < DiffusionNetwork::numStages; ++k)
            referenceLines.emplace_back ((size_t) DiffusionNetwork::numLines, DiffusionDelayLine (network.getCapacity (k)));

        // Copies delays only: here the gain moves during a block, so the reference lines get
        // theirs frame by frame.
        const auto copyDelays = [&] {
            for (int k = 0; k < DiffusionNetwork::numStages; ++k)
                for (int j = 0; j < DiffusionNetwork::numLines; ++j)
                    referenceLines[(size_t) k][(size_t) j].delay = network.getDelay (k, j);
        };

        copyDelays();

        for (auto& stage : referenceLines)
            for (auto& line : stage)
                line.restart();

        MultiChannelFilter lowDamp, highDamp;
        lowDamp.prepare (16, 0.0f);
        highDamp.prepare (16, 0.0f);
        FilterDesign::setFirstOrderHighPass (lowDamp, FilterDesign::prewarp (50.0f, c.rate));
        FilterDesign::setFirstOrderLowPass (highDamp, FilterDesign::prewarp (8000.0f, c.rate));

        // The gain the reference lines follow: 0.3 ramping to 0.1 over 50 ms once "diffusion" moves.
        juce::LinearSmoothedValue<float> gain;
        // The ramp takes 2205 steps at 44.1 kHz and 4800 at 96 kHz. The start value of 0.3 is the
        // diffusion of 0.6 times 0.5.
        gain.reset ((double) c.rate, 0.05);
        gain.setCurrentAndTargetValue (0.3f);

        juce::Random random (12);
        // One round adds up to 614 frames, so block starts keep shifting against the buffers'
        // ends. The index below uses % 9, which must match the number of entries.
        const int lengths[] = { 1, 7, 128, 64, 100, 3, 128, 128, 55 };
        bool same = true, ramped = false, resized = false;
        int done = 0;

        for (int block = 0; done < 36000 && same; ++block)
        {
            // Parameters change between blocks, so this takes effect at the first block start from
            // 8000 on, which is frame 8118. The flag keeps it from happening again.
            if (done >= 8000 && ! ramped)
            {
                ramped = true;
                b.set (ParameterIDs::diffusion, 0.2f);
                // The network runs without the reverb around it, so the test itself passes the new
                // target on, at the same block start as for the reference ramp.
                network.updateAllpassGainTarget();
                gain.setTargetValue (0.1f);
            }

            // Reached at frame 20079, long after the gain ramp has ended, so the two changes are
            // tested apart.
            if (done >= 20000 && ! resized)
            {
                resized = true;
                b.set (ParameterIDs::size, c.size + 0.2f);
                network.updateDelays (false);
                copyDelays();
            }

            const auto length = lengths[block % 9];
            std::vector<float> frames ((size_t) (length * 16)), expected ((size_t) (length * 16));

            for (int s = 0; s < length; ++s)
            {
                // Advanced once per frame and shared by all 16 lines; inside the line loop the
                // ramp would run 16 times too fast.
                const auto g = gain.isSmoothing() ? gain.getNextValue() : gain.getCurrentValue();

                for (int j = 0; j < 16; ++j)
                {
                    const auto x = random.nextFloat() - 0.5f;
                    // Frames are interleaved: line j of frame s is at s * 16 + j.
                    frames[(size_t) (s * 16 + j)] = x;

                    auto w = highDamp.processFirstOrder (lowDamp.processFirstOrder (x, j), j);

                    for (int k = 0; k < DiffusionNetwork::numStages; ++k)
                    {
                        auto& line = referenceLines[(size_t) k][(size_t) j];
                        line.gain = k == 3 ? 0.5f : g;
                        w = line.processAllpass (w);
                    }

                    expected[(size_t) (s * 16 + j)] = w;
                }
            }

            // Works in place, overwriting the input, so the expected samples are computed
            // beforehand.
            network.processFrames (frames.data(), length);

            for (size_t i = 0; i < frames.size() && same; ++i)
            {
                same = frames[i] == expected[i];
                EXPECT_EQ (frames[i], expected[i]) << c.rate << ": sample " << done + (int) i / 16 << " line " << i % 16;
            }

            done += length;
        }

        // The ramp has ended where the referenceLines' did.
        EXPECT_EQ (network.getGain (0), gain.getCurrentValue());
        // Stage 3 has kept its fixed gain through the whole ramp.
        EXPECT_EQ (network.getGain (3), 0.5f);
    }
}
