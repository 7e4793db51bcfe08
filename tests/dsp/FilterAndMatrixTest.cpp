/*
 * Checks filter coefficients against the response they should give, the two 16 by 16 feedback
 * matrices against their own algebra, and the decay gain against fixed values. A design function
 * writes coefficients into a filter, and magnitudeAt evaluates them directly without running any
 * audio. measuredMagnitude then runs a sine through the filter, which ties the processing code to
 * those same coefficients. The last test compares the faster grouped forms with the plain ones
 * using exact equality, so the order of the arithmetic matters there as well as the result.
 */
#include "dsp/DecayCorrection.h"
#include "dsp/FdnMatrices.h"
#include "dsp/MultiChannelFilter.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
// |H(e^jw)| of the filter's coefficients at a frequency in Hz.
double magnitudeAt (const MultiChannelFilter& f, double frequency, double sampleRate)
{
    // One sample of delay at this frequency. At 0 Hz it is 1, so the response is (b0 + b1 + b2) /
    // (1 + a1 + a2); at half the rate it is -1, which flips the sign of b1 and a1. The tests below
    // lean on these two ends.
    const auto z1 = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency / sampleRate);
    const auto z2 = z1 * z1;
    const auto numerator = (double) f.b0 + (double) f.b1 * z1 + (double) f.b2 * z2;
    // The feedback coefficients enter with a plus sign and the leading one is an implied 1. The
    // stability checks below depend on this convention.
    const auto denominator = 1.0 + (double) f.a1 * z1 + (double) f.a2 * z2;
    return std::abs (numerator / denominator);
}

double decibels (double gain) { return 20.0 * std::log10 (gain); }

// Steady-state peak of a sine through the filter's direct-form-II processing.
double measuredMagnitude (MultiChannelFilter f, double frequency, double sampleRate, bool secondOrder)
{
    // The filter was passed by value, so preparing and running it leaves the caller's coefficients
    // and state alone.
    f.prepare (1, 0.0f);
    double peak = 0.0;
    // One second of run-in lets the start-up transient die away before the peak is taken.
    const auto settle = (int) sampleRate;

    // The 4000 measured samples must hit the crest closely. At 9 kHz and 44.1 kHz the phase
    // repeats after 49 samples, so some sample lies within pi / 98 of a crest and reads at most
    // about 0.05 % low, inside the 2.0e-3 tolerance used below.
    for (int n = 0; n < settle + 4000; ++n)
    {
        const auto x = (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * n / sampleRate);
        const auto y = secondOrder ? f.processSecondOrder (x, 0) : f.processFirstOrder (x, 0);

        if (n >= settle)
            peak = std::max (peak, (double) std::abs (y));
    }

    return peak;
}
} // namespace

TEST (OutputEqDesign, ShelvesReachTheirGainAtTheirEndAndPassTheOther)
{
    for (const auto rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        for (const auto gain : { -12.0f, -4.0f, 0.0f, 6.0f, 12.0f })
        {
            for (const auto frequency : { 20.0f, 100.0f, 1000.0f, 5000.0f })
            {
                MultiChannelFilter low, high;
                FilterDesign::setLowShelf (low, gain, frequency, rate);
                // Four times the low shelf's frequency gives 80 Hz to 20 kHz, still below half the
                // lowest rate. The gains at the two ends do not depend on where the corner lands,
                // so they must hold even when it is clamped.
                FilterDesign::setHighShelf (high, gain, frequency * 4.0f, rate);

                EXPECT_NEAR (decibels (magnitudeAt (low, 0.0, rate)), gain, 1.0e-3) << rate << " " << gain << " " << frequency;
                EXPECT_NEAR (decibels (magnitudeAt (low, rate / 2, rate)), 0.0, 1.0e-3);
                EXPECT_NEAR (decibels (magnitudeAt (high, 0.0, rate)), 0.0, 1.0e-3);
                EXPECT_NEAR (decibels (magnitudeAt (high, rate / 2, rate)), gain, 1.0e-3);
                // A shelf is first order, so its second-order terms must be exactly zero for
                // processFirstOrder to be enough.
                EXPECT_EQ (low.a2, 0.0f);
                EXPECT_EQ (low.b2, 0.0f);

                if (gain == 0.0f)
                {
                    // At 0 dB the numerator must equal the denominator to the last bit, which
                    // makes the shelf an exact pass-through rather than a nearly flat filter.
                    EXPECT_EQ (low.b0, 1.0f);
                    EXPECT_EQ (low.b1, low.a1);
                    EXPECT_EQ (high.b0, 1.0f);
                    EXPECT_EQ (high.b1, high.a1);
                }
            }
        }
    }
}

TEST (OutputEqDesign, ShelfCornersAreClampedAndUseThePolynomialTangent)
{
    // 22 kHz at +12 dB asks for a corner near 43.9 kHz and gets rate / 2.125, where the
    // polynomial gives t of about 3.50 (the true tangent would be about 10.8).
    MultiChannelFilter high;
    FilterDesign::setHighShelf (high, 12.0f, 22000.0f, 44100.0f);
    // Recovers the tangent from the coefficient by inverting a1 = (t - 1) / (t + 1). For t =
    // 3.497, a1 is 2.497 / 4.497 = 0.555, and 1.555 / 0.445 leads back to 3.497.
    const auto t = (1.0f + high.a1) / (1.0f - high.a1);
    EXPECT_NEAR (t, 3.497f, 2.0e-3f);
    EXPECT_FLOAT_EQ (FilterDesign::shelfTangent (FilterDesign::pi / 2.125f), t);

    // 20 Hz at +12 dB: a corner near 10 Hz, above the lower limit, so not clamped.
    MultiChannelFilter low, lowAtLimit;
    FilterDesign::setLowShelf (low, 12.0f, 20.0f, 44100.0f);
    FilterDesign::setLowShelf (lowAtLimit, 12.0f, 0.001f, 44100.0f);
    // The gain moves a low shelf's corner down: 1.0592537 to the 12th is about 1.995, so 20 Hz
    // becomes 10.02 Hz. For the high shelf above the same factor multiplies instead.
    const auto expectedCorner = 20.0f / std::pow (1.0592537f, 12.0f);
    const auto w = FilterDesign::pi * expectedCorner / 44100.0f;
    EXPECT_FLOAT_EQ (low.a1, (FilterDesign::shelfTangent (w) - 1.0f) / (FilterDesign::shelfTangent (w) + 1.0f));

    // The lower limit is the rate divided by 24576, about 1.79 Hz here. The 0.001 Hz request lies
    // far below it, so its coefficient must be the one for the limit.
    const auto wLimit = FilterDesign::pi * (44100.0f / 24576.0f) / 44100.0f;
    EXPECT_FLOAT_EQ (lowAtLimit.a1, (FilterDesign::shelfTangent (wLimit) - 1.0f) / (FilterDesign::shelfTangent (wLimit) + 1.0f));
}

TEST (OutputEqDesign, LowCutIsAButterworthHighPass)
{
    for (const auto rate : { 44100.0f, 48000.0f })
    {
        // With x as frequency over corner, the squared gain is x^4 / (1 + x^4). At x = 1 that is
        // one half, or -3.01 dB; at x = 1/8 it is 1 / 4097, or -36.1 dB.
        for (const auto frequency : { 10.0f, 20.0f, 100.0f, 400.0f })
        {
            MultiChannelFilter f;
            FilterDesign::setLowCut (f, frequency, rate);
            // Single-precision coefficients put the lowest corners a few hundredths of a dB off.
            EXPECT_NEAR (decibels (magnitudeAt (f, frequency, rate)), -3.0103, 0.01) << rate << " " << frequency;
            EXPECT_NEAR (magnitudeAt (f, rate / 2, rate), 1.0, 1.0e-5);
            // Butterworth: -12 dB per octave well below the corner, no peak above it.
            EXPECT_NEAR (decibels (magnitudeAt (f, frequency / 8, rate)), -36.1, 0.5);
            // One octave up the squared gain is 16 / 17, a magnitude of about 0.97, so a value of
            // 1 or more would mean a resonant peak.
            EXPECT_LT (magnitudeAt (f, frequency * 2, rate), 1.0);
        }
    }

    // Stable over the whole range at every rate a host may run: single-precision rounding must
    // not put a pole on or outside the unit circle.
    for (const auto rate : { 44100.0f, 96000.0f, 192000.0f, 352800.0f, 384000.0f, 768000.0f })
    {
        for (auto frequency = 10.0f; frequency <= 400.0f; frequency *= 1.01f)
        {
            MultiChannelFilter f;
            FilterDesign::setLowCut (f, frequency, rate);
            // Both poles lie inside the unit circle exactly when the three conditions below hold.
            // They are summed in double because the margin can be tiny: for 10 Hz at 768 kHz the
            // ideal 1 + a1 + a2 is about 6.7e-9, while floats just below 2 are about 1.2e-7 apart.
            const auto a1 = (double) f.a1, a2 = (double) f.a2;
            EXPECT_LT (a2, 1.0) << rate << " " << frequency;
            EXPECT_GT (1.0 + a1 + a2, 0.0) << rate << " " << frequency;
            EXPECT_GT (1.0 - a1 + a2, 0.0) << rate << " " << frequency;
        }
    }

    // Limited to [5 Hz, 0.45 rate].
    MultiChannelFilter tooLow, atLowest, tooHigh, atHighest;
    // Requests beyond a limit must give the same coefficient as the limit itself: 1 Hz acts as 5
    // Hz, and 30 kHz acts as 0.45 x 44100 = 19845 Hz.
    FilterDesign::setLowCut (tooLow, 1.0f, 44100.0f);
    FilterDesign::setLowCut (atLowest, 5.0f, 44100.0f);
    FilterDesign::setLowCut (tooHigh, 30000.0f, 44100.0f);
    FilterDesign::setLowCut (atHighest, 0.45f * 44100.0f, 44100.0f);
    EXPECT_EQ (tooLow.a1, atLowest.a1);
    EXPECT_EQ (tooHigh.a1, atHighest.a1);
}

TEST (DampingDesign, FirstOrderFiltersAndBellMeetTheirCorners)
{
    const auto rate = 48000.0f;

    for (const auto frequency : { 30.0f, 300.0f, 3000.0f, 20000.0f })
    {
        MultiChannelFilter lowPass, highPass;
        // These two designs take a prewarped frequency, not Hz, which is what puts the -3 dB point
        // on the corner even at 20 kHz, close to half the rate. The bell and the low cut take Hz
        // and the rate.
        FilterDesign::setFirstOrderLowPass (lowPass, FilterDesign::prewarp (frequency, rate));
        FilterDesign::setFirstOrderHighPass (highPass, FilterDesign::prewarp (frequency, rate));
        EXPECT_NEAR (decibels (magnitudeAt (lowPass, frequency, rate)), -3.0103, 1.0e-3);
        EXPECT_NEAR (decibels (magnitudeAt (highPass, frequency, rate)), -3.0103, 1.0e-3);
        EXPECT_NEAR (magnitudeAt (lowPass, 0.0, rate), 1.0, 1.0e-6);
        EXPECT_NEAR (magnitudeAt (highPass, rate / 2, rate), 1.0, 1.0e-5);
    }

    for (const auto gain : { -6.0f, -3.0f, 0.0f, 4.0f })
    {
        for (const auto q : { 0.1f, 0.7f, 10.0f })
        {
            MultiChannelFilter bell;
            FilterDesign::setBell (bell, 1000.0f, gain, q, rate);
            EXPECT_NEAR (decibels (magnitudeAt (bell, 1000.0, rate)), gain, 1.0e-3) << gain << " " << q;
            EXPECT_NEAR (magnitudeAt (bell, 0.0, rate), 1.0, 1.0e-4);
            EXPECT_NEAR (magnitudeAt (bell, rate / 2, rate), 1.0, 1.0e-4);
            // With equal middle coefficients, a gain of 1 at 0 Hz and at half the rate both come
            // down to b0 + b2 = 1 + a2.
            EXPECT_EQ (bell.a1, bell.b1);
        }
    }
}

TEST (DampingDesign, StaysStableAtEveryInternalRate)
{
    // The late reverb runs its filters at 44.1 to 384 kHz.
    for (const auto rate : { 44100.0f, 96000.0f, 192000.0f, 384000.0f })
    {
        for (auto frequency = 20.0f; frequency <= 22000.0f; frequency *= 1.05f)
        {
            MultiChannelFilter lowPass, highPass;
            FilterDesign::setFirstOrderLowPass (lowPass, FilterDesign::prewarp (frequency, rate));
            FilterDesign::setFirstOrderHighPass (highPass, FilterDesign::prewarp (frequency, rate));
            // A first-order filter has its single pole at -a1, so this one bound is the whole
            // stability condition.
            EXPECT_LT (std::abs (lowPass.a1), 1.0f);
            EXPECT_LT (std::abs (highPass.a1), 1.0f);

            // A gain of -0.01 dB tries a bell that is almost, but not exactly, flat.
            for (const auto gain : { -6.0f, -0.01f, 0.0f })
            {
                for (const auto q : { 0.1f, 0.7f, 10.0f })
                {
                    // Bells are tried from 100 Hz up, while the first-order filters above are
                    // checked from 20 Hz.
                    if (frequency < 100.0f)
                        continue;

                    MultiChannelFilter bell;
                    FilterDesign::setBell (bell, frequency, gain, q, rate);
                    const auto a1 = (double) bell.a1, a2 = (double) bell.a2;
                    EXPECT_LT (a2, 1.0) << rate << " " << frequency << " " << gain << " " << q;
                    EXPECT_GT (1.0 + a1 + a2, 0.0) << rate << " " << frequency << " " << gain << " " << q;
                    EXPECT_GT (1.0 - a1 + a2, 0.0) << rate << " " << frequency << " " << gain << " " << q;
                }
            }
        }
    }
}

TEST (MultiChannelFilterProcessing, DirectFormTwoFollowsTheTransferFunction)
{
    const auto rate = 44100.0;
    MultiChannelFilter bell, lowCut, shelf;
    FilterDesign::setBell (bell, 2000.0f, -6.0f, 2.0f, (float) rate);
    FilterDesign::setLowCut (lowCut, 200.0f, (float) rate);
    FilterDesign::setLowShelf (shelf, 9.0f, 500.0f, (float) rate);

    for (const auto frequency : { 100.0, 2000.0, 9000.0 })
    {
        EXPECT_NEAR (measuredMagnitude (bell, frequency, rate, true), magnitudeAt (bell, frequency, rate), 2.0e-3);
        EXPECT_NEAR (measuredMagnitude (lowCut, frequency, rate, true), magnitudeAt (lowCut, frequency, rate), 2.0e-3);
        // The shelf goes through the first-order path, which suits it because its a2 and b2 are
        // zero.
        EXPECT_NEAR (measuredMagnitude (shelf, frequency, rate, false), magnitudeAt (shelf, frequency, rate), 2.0e-3);
    }

    // Channels keep separate states.
    MultiChannelFilter twoChannels = lowCut;
    twoChannels.prepare (2, 0.0f);
    // An impulse on channel 0 must leave something in that channel's state and nothing in channel
    // 1's.
    twoChannels.processSecondOrder (1.0f, 0);
    EXPECT_EQ (twoChannels.state[1].s0, 0.0f);
    EXPECT_NE (twoChannels.state[0].s0, 0.0f);
}

TEST (FdnMatrices, BothAreOrthogonalAndOnlyHadamardIsSymmetric)
{
    using namespace FdnMatrices;
    bool normalSymmetric = true;

    for (int a = 0; a < order; ++a)
    {
        for (int b = 0; b < order; ++b)
        {
            // Row products of each matrix, plus column products for the normal one. Row products
            // are enough for the Hadamard matrix because its symmetry is checked below.
            double hh = 0.0, nnT = 0.0, nTn = 0.0;

            for (int k = 0; k < order; ++k)
            {
                hh += (double) hadamard[a][k] * hadamard[b][k];
                nnT += (double) normal[a][k] * normal[b][k];
                nTn += (double) normal[k][a] * normal[k][b];
            }

            const auto identity = a == b ? 1.0 : 0.0;
            // On the diagonal sixteen entries of magnitude 0.25 give 16 x 0.0625 = 1.
            // Orthogonality means the matrix keeps the signal's energy, so it neither adds to nor
            // takes from the loop gain.
            EXPECT_NEAR (hh, identity, 1.0e-6);
            EXPECT_NEAR (nnT, identity, 1.0e-6);
            EXPECT_NEAR (nTn, identity, 1.0e-6);
            EXPECT_EQ (hadamard[a][b], hadamard[b][a]);
            EXPECT_EQ (std::abs (hadamard[a][b]), 0.25f);
            normalSymmetric = normalSymmetric && normal[a][b] == normal[b][a];
        }
    }

    // Since the normal matrix differs from its transpose, swapping rows and columns would change
    // the sound, and the single entries below pin its orientation.
    EXPECT_FALSE (normalSymmetric);
    EXPECT_EQ (hadamard[3][5], -0.25f); // 3 & 5 = 1: one bit
    EXPECT_EQ (hadamard[3][7], 0.25f);  // 3 & 7 = 3: two bits
    EXPECT_EQ (normal[0][7], -0.89113277f);
    EXPECT_EQ (normal[15][0], -0.70710677f);
}

TEST (FdnMatrices, FastTransformAndDenseProductMatchTheTables)
{
    using namespace FdnMatrices;
    // A fixed seed repeats the same inputs on each run, so a failure can be reproduced.
    juce::Random random (42);

    for (int trial = 0; trial < 100; ++trial)
    {
        float in[order], fast[order], dense[order];

        for (auto& v : in)
            v = random.nextFloat() * 2.0f - 1.0f;

        applyHadamard (in, fast);
        applyNormal (in, dense);

        for (int j = 0; j < order; ++j)
        {
            float h = 0.0f, n = 0.0f;

            for (int i = 0; i < order; ++i)
            {
                // Rows are outputs and columns are inputs. The sums run in index order, which the
                // exact comparison of the dense product relies on.
                h += hadamard[j][i] * in[i];
                n += normal[j][i] * in[i];
            }

            // The fast transform adds in a different order from this sum and rounds differently,
            // hence a tolerance here and equality for the dense product.
            EXPECT_NEAR (fast[j], h, 1.0e-6f);
            EXPECT_EQ (dense[j], n);
        }

        // In place, as the late reverb uses it.
        applyHadamard (in, in);

        // Writing over the input must not disturb values still to be read, so the result has to
        // equal the one made with separate buffers.
        for (int j = 0; j < order; ++j)
            EXPECT_EQ (in[j], fast[j]);
    }
}

TEST (DecayCorrection, FollowsTheFittedTable)
{
    struct Case
    {
        float size, decay;
        double expected;
    };

    // The last fit and the infinite decay do not meet: 29.99 at size 0.7 still gives 0.9744, while
    // 30 gives 1. Between table sizes the gain is interpolated, so 0.55 gives the mean of 0.88034
    // and 0.85270.
    const Case cases[] = {
        { 0.0f, 4.0f, 0.9580048708692762 },
        { 0.5f, 4.0f, 0.8803436244211752 },
        { 0.55f, 4.0f, 0.8665216926609773 }, // halfway between the fits for 0.5 and 0.6
        { 1.0f, 4.0f, 0.6745728217788858 },
        { 0.7f, 2.0f, 0.6625871390824344 },
        { 0.23f, 10.0f, 0.9721748213986835 },
        { 0.7f, 29.99f, 0.9744466814558178 },
        { 0.0f, 0.1f, 0.0 }, // negative before the limit
        { 1.0f, 0.1f, 0.0 },
        { 0.3f, 30.0f, 1.0 }, // the infinite decay at the top of the range
        { 0.9f, 120.0f, 1.0 },
        { -1.0f, 4.0f, 0.9580048708692762 }, // size limited to [0, 1]
        { 2.0f, 4.0f, 0.6745728217788858 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (decayCorrection (c.size, c.decay), c.expected, 2.0e-6) << c.size << " " << c.decay;

    // Longer decays and smaller rooms need more feedback.
    EXPECT_LT (decayCorrection (0.5f, 2.0f), decayCorrection (0.5f, 3.0f));
    EXPECT_LT (decayCorrection (0.6f, 3.0f), decayCorrection (0.5f, 3.0f));

    // Not-a-number inputs give no feedback rather than poisoning the loop.
    EXPECT_EQ (decayCorrection (0.5f, std::nanf ("")), 0.0f);
    // For a size that is not a number the exact gain is left open; it must just not be passed on
    // as such.
    EXPECT_FALSE (std::isnan (decayCorrection (std::nanf (""), 4.0f)));
}

TEST (VectorPaths, MatchTheirPlainFormsBitForBit)
{
    using namespace FdnMatrices;
    juce::Random random (5);

    // The transform on registers against its four butterfly passes.
    for (int trial = 0; trial < 100; ++trial)
    {
        float in[order], fast[order], a[order], b[order];

        // Odd trials scale the input by 1.0e-30, so equality has to hold for tiny values too.
        for (auto& v : in)
            v = (random.nextFloat() * 2.0f - 1.0f) * (trial % 2 == 0 ? 1.0f : 1.0e-30f);

        applyHadamard (in, fast);
        // The passes alternate between two buffers and end in b. Their order affects rounding, so
        // exact equality needs these strides in this order; the final factor of 0.25 is a power of
        // two.
        detail::butterflies<8> (in, a);
        detail::butterflies<4> (a, b);
        detail::butterflies<2> (b, a);
        detail::butterflies<1> (a, b);

        for (int i = 0; i < order; ++i)
            ASSERT_EQ (fast[i], 0.25f * b[i]) << trial << " " << i;
    }

    // Filter states side by side against the filter's own channels, with lanes beyond a
    // multiple of four.
    MultiChannelFilter bell, lowPass;
    FilterDesign::setBell (bell, 3000.0f, -4.0f, 1.5f, 48000.0f);
    FilterDesign::setFirstOrderLowPass (lowPass, FilterDesign::prewarp (5000.0f, 48000.0f));

    // The lanes arrive by value, so each call starts from fresh states. They hold the states,
    // while the coefficients come from the filter passed in. Counts above 16 would overrun the
    // arrays below.
    const auto check = [&] (auto lanes, int count) {
        MultiChannelFilter first = lowPass, second = bell;
        first.prepare (count, 0.0f);
        second.prepare (count, 0.0f);

        for (int s = 0; s < 200; ++s)
        {
            float x[16], y[16];

            // x is processed in place by both stages, so y keeps the same input for the
            // channel-by-channel path.
            for (int c = 0; c < count; ++c)
                x[c] = y[c] = random.nextFloat() - 0.5f;

            lanes.first.processFirstOrder (lowPass, x);
            lanes.second.processSecondOrder (bell, x);

            // Each channel advances both of its filters once per sample, low-pass first, as the
            // lanes do. Another order or an extra call would make the states drift apart.
            for (int c = 0; c < count; ++c)
                ASSERT_EQ (x[c], second.processSecondOrder (first.processFirstOrder (y[c], c), c)) << count << " " << s << " " << c;
        }
    };

    // The lane count is part of the type, so each size needs its own pair for the generic check to
    // take.
    struct Sixteen
    {
        FilterLanes<16> first, second;
    };
    struct Six
    {
        FilterLanes<6> first, second;
    };
    struct Two
    {
        FilterLanes<2> first, second;
    };
    // Sixteen is four full groups of four, six is one group and two left over, and two is less
    // than a group.
    check (Sixteen {}, 16);
    check (Six {}, 6);
    check (Two {}, 2);
}
