/*
 * Drives the output stage with seeded noise or constant signals and checks what it writes over the
 * dry buffer against the dry input, a filter chain run by hand or the formula of a linear ramp. A
 * test sets parameters in a bundle, builds the stage on it and prepares it, then sends the signals
 * through in blocks. The stage keeps its smoothing state from one call to the next, so the ramp
 * tests change a parameter between calls and depend on the number of samples already played.
 */
#include "EngineTestSupport.h"

#include "dsp/OutputEqAndMix.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
// A dry and a wet buffer of equal size, filled with noise in [-0.5, 0.5). The same seed gives the
// same samples, so a failure can be reproduced.
struct Signals
{
    Signals (int channels, int samples, juce::int64 seed) : dry (channels, samples), wet (channels, samples)
    {
        juce::Random random (seed);

        for (int c = 0; c < channels; ++c)
        {
            for (int s = 0; s < samples; ++s)
            {
                // Dry and wet take turns drawing from one generator, so they hold different noise
                // and a mix-up of the two inputs shows in the output.
                dry.setSample (c, s, random.nextFloat() - 0.5f);
                wet.setSample (c, s, random.nextFloat() - 0.5f);
            }
        }
    }

    juce::AudioBuffer<float> dry, wet;
};

// The stage over whole buffers in blocks; returns what it wrote over the dry signal.
juce::AudioBuffer<float> runOutput (OutputEqAndMix& stage, juce::AudioBuffer<float> io, const juce::AudioBuffer<float>& wet,
                                    int blockSize = 512)
{
    // The block refers to the by-value copy of the dry signal, so the caller's buffer stays intact
    // and can serve as the reference afterwards.
    juce::dsp::AudioBlock<float> ioBlock (io);
    const juce::dsp::AudioBlock<const float> wetBlock (wet);

    for (int start = 0; start < io.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter: 768000 samples in blocks of 4096 end with one of 2048.
        const auto length = (size_t) juce::jmin (blockSize, io.getNumSamples() - start);
        stage.process (ioBlock.getSubBlock ((size_t) start, length), wetBlock.getSubBlock ((size_t) start, length));
    }

    return io;
}

// The three output filters as designed, run by hand.
juce::AudioBuffer<float> equalised (const juce::AudioBuffer<float>& wet, float lowGain, float lowFreq, float highGain,
                                    float highFreq, float lowCut, float rate)
{
    // The reference uses the same design functions as the expected result needs, with fixed
    // settings and no smoothing, so it only matches a stage whose parameters are at rest.
    MultiChannelFilter lowCutFilter, lowShelf, highShelf;
    FilterDesign::setLowCut (lowCutFilter, lowCut, rate);
    FilterDesign::setLowShelf (lowShelf, lowGain, lowFreq, rate);
    FilterDesign::setHighShelf (highShelf, highGain, highFreq, rate);

    juce::AudioBuffer<float> out (wet);

    for (auto* f : { &lowCutFilter, &lowShelf, &highShelf })
        f->prepare (wet.getNumChannels(), 0.0f);

    for (int c = 0; c < wet.getNumChannels(); ++c)
    {
        for (int s = 0; s < wet.getNumSamples(); ++s)
        {
            // The low cut is a second-order filter and both shelves are first-order, so each needs
            // its own process call. The channel index goes along with every sample, which lets one
            // channel run to its end before the next begins.
            auto y = lowCutFilter.processSecondOrder (wet.getSample (c, s), c);
            y = lowShelf.processFirstOrder (y, c);
            out.setSample (c, s, highShelf.processFirstOrder (y, c));
        }
    }

    return out;
}
} // namespace

// The comparison is exact, not within a tolerance: at mix 0 neither the wet signal nor a rounding
// error may reach the output. The shelves keep their default gains of -4 dB, so a dry signal sent
// through them would fail too.
TEST (OutputEqAndMix, MixZeroReturnsTheInputUnchanged)
{
    ReverbBundle b;
    b.set (ParameterIDs::mix, 0.0f);
    OutputEqAndMix stage (b.bundle);
    stage.prepare (48000.0);

    const Signals signals (11, 2048, 1);
    const auto out = runOutput (stage, signals.dry, signals.wet);

    for (int c = 0; c < 11; ++c)
        for (int s = 0; s < 2048; ++s)
            ASSERT_EQ (out.getSample (c, s), signals.dry.getSample (c, s)) << c << " " << s;
}

// The wet path has a fixed factor of 4 on top of the wet level: -6 dB gives 4 * 0.501 = 2.0 and 24
// dB gives 4 * 15.85 = 63.4. The shelf frequencies are left at their defaults, hence the 100 and
// 1000 Hz in the reference. The check starts at sample 0, so the gains must hold from the first
// sample without fading in, and the tolerance grows with the gain.
TEST (OutputEqAndMix, FullMixIsFourTimesTheEqualisedWetTimesTheWetLevel)
{
    for (const auto wetLevel : { -24.0f, -6.0f, 0.0f, 24.0f })
    {
        ReverbBundle b; // "mix" 1 by default
        b.set (ParameterIDs::wetLevel, wetLevel);
        b.set (ParameterIDs::lowEQGainInDecibels, 6.0f);
        b.set (ParameterIDs::highEQGainInDecibels, -9.0f);
        b.set (ParameterIDs::lowCutFreqInHz, 60.0f);
        OutputEqAndMix stage (b.bundle);
        stage.prepare (44100.0);

        const Signals signals (2, 4096, 2);
        const auto out = runOutput (stage, signals.dry, signals.wet);
        const auto expected = equalised (signals.wet, 6.0f, 100.0f, -9.0f, 1000.0f, 60.0f, 44100.0f);
        const auto gain = 4.0f * std::pow (10.0f, wetLevel / 20.0f);

        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 4096; s += 7)
                ASSERT_NEAR (out.getSample (c, s), gain * expected.getSample (c, s), 1.0e-5f * gain) << wetLevel << " " << c << " " << s;
    }
}

TEST (OutputEqAndMix, MixChangesRampLinearlyOverATenthOfASecond)
{
    ReverbBundle b;
    b.set (ParameterIDs::mix, 0.3f);
    OutputEqAndMix stage (b.bundle);
    stage.prepare (48000.0);

    // Dry 1 and wet 0: the output is 1 - mix, sample by sample.
    juce::AudioBuffer<float> dry (1, 512), wet (1, 512);
    // Silence stays silence in the filters, so the equaliser settings have no influence here.
    wet.clear();
    const auto next = [&] {
        juce::FloatVectorOperations::fill (dry.getWritePointer (0), 1.0f, 512);
        return runOutput (stage, dry, wet);
    };

    // Right after construction the smoother already holds the parameter's value.
    EXPECT_FLOAT_EQ (next().getSample (0, 0), 0.7f);

    // A change arrives between blocks and ramps over 4800 samples from the next block on.
    b.set (ParameterIDs::mix, 0.9f);
    std::vector<float> ramp;

    // Twelve blocks are 6144 samples, enough to see the end of the 4800-sample ramp and the steady
    // value after it.
    for (int block = 0; block < 12; ++block)
    {
        const auto out = next();
        ramp.insert (ramp.end(), out.getReadPointer (0), out.getReadPointer (0) + 512);
    }

    // Sample s has already taken s + 1 steps: at 2399 the output is 0.7 - 0.6 * 2400 / 4800 = 0.4.
    for (const auto s : { 0, 1199, 2399, 4798 })
        EXPECT_NEAR (ramp[(size_t) s], 0.7f - 0.6f * (float) (s + 1) / 4800.0f, 2.0e-4f) << s;

    EXPECT_FLOAT_EQ (ramp[4799], 0.1f);
    EXPECT_FLOAT_EQ (ramp[6000], 0.1f);

    // A second change during a ramp restarts it from the current value.
    b.set (ParameterIDs::mix, 0.0f);
    // One block towards 0 brings the mix from 0.9 to 0.9 - 0.9 * 512 / 4800 = 0.804 before the
    // target changes again.
    next();
    b.set (ParameterIDs::mix, 0.5f);
    const auto restarted = next();
    const auto start = restarted.getSample (0, 0);
    // The output continues at about 1 - 0.804 = 0.196. A jump to either target would miss this by
    // far, while the first step of the new ramp is well within the tolerance.
    EXPECT_NEAR (start, 1.0f - (0.9f - 0.9f * 512.0f / 4800.0f), 1.0e-3f);
    // The new ramp takes the full 4800 samples again, not the rest of the old one: the mix falls
    // from 0.804 to 0.5, so the output rises by about 0.304 / 4800 = 6.3e-5 per sample.
    EXPECT_NEAR (restarted.getSample (0, 511) - restarted.getSample (0, 510), (0.5f - (1.0f - start)) / -4800.0f, 1.0e-5f);
}

// Follows one coefficient, a1, of each filter as a sign of whether that filter was redesigned.
TEST (OutputEqAndMix, AFrequencyChangeRecomputesOnlyItsOwnFilterWhileItRamps)
{
    ReverbBundle b;
    OutputEqAndMix stage (b.bundle);
    stage.prepare (48000.0);

    const Signals signals (2, 512, 3);
    runOutput (stage, signals.dry, signals.wet);
    const auto lowShelf = stage.getLowShelfFilter().a1;
    const auto lowCut = stage.getLowCutFilter().a1;
    const auto highShelfBefore = stage.getHighShelfFilter().a1;

    b.set (ParameterIDs::highEQFreqInHz, 5000.0f);
    std::vector<float> highShelf;

    for (int block = 0; block < 12; ++block)
    {
        runOutput (stage, signals.dry, signals.wet);
        highShelf.push_back (stage.getHighShelfFilter().a1);
        EXPECT_EQ (stage.getLowShelfFilter().a1, lowShelf);
        EXPECT_EQ (stage.getLowCutFilter().a1, lowCut);
    }

    EXPECT_NE (highShelf[0], highShelfBefore);
    EXPECT_NE (highShelf[5], highShelf[4]);   // still moving at 3000 samples
    // The ramp ends within block 9 (samples 4608 to 5119), so blocks 10 and 11 both run at the
    // final frequency.
    EXPECT_EQ (highShelf[11], highShelf[10]); // settled after 4800

    // The smoothed frequency must land exactly on 5000 Hz, or a1 would differ from a direct
    // design. The -4 dB is the default high shelf gain.
    MultiChannelFilter target;
    FilterDesign::setHighShelf (target, -4.0f, 5000.0f, 48000.0f);
    EXPECT_EQ (highShelf[11], target.a1);
}

TEST (OutputEqAndMix, StaysStableAtTheHighestRates)
{
    // At 384 kHz the 10 Hz low cut sits where single-precision rounding could push a pole outside
    // the unit circle.
    for (const auto rate : { 192000.0, 384000.0 })
    {
        ReverbBundle b;
        b.set (ParameterIDs::lowCutFreqInHz, 10.0f);
        OutputEqAndMix stage (b.bundle);
        stage.prepare (rate);

        juce::ScopedNoDenormals noDenormals;
        // Two seconds of noise give a slowly growing filter state time to show.
        const Signals signals (1, (int) rate * 2, 4);
        const auto out = runOutput (stage, signals.dry, signals.wet, 4096);

        EXPECT_TRUE (allFiniteAndNormal (out)) << rate;
        // Wet noise of at most 0.5 times the fixed factor 4 is 2 at its peak, so 10 leaves room
        // for the filters' transients but not for a diverging output.
        EXPECT_LT (out.getMagnitude (0, 0, out.getNumSamples()), 10.0f) << rate;
    }
}
