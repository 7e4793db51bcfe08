#include "EngineTestSupport.h"

#include "dsp/SpatialBalancer.h"
#include "dsp/SpeakerGeometry.h"
#include "foundation/ChannelLayouts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine_test;

namespace
{
using CS = juce::AudioChannelSet;

CS withoutLfe (const CS& set) { return withoutLfeChannels (set); }

// The balance gains worked out in double precision: each coordinate normalised over the
// layout's extent, shaped by tanh (5 u), the three factors multiplied, the mean brought to 1.
std::vector<double> expectedGains (const CS& layout, double fb, double lr, double ud)
{
    const auto n = layout.size();
    std::vector<double> x ((size_t) n), y ((size_t) n), z ((size_t) n);

    for (int i = 0; i < n; ++i)
    {
        const auto d = SpeakerGeometry::getSpeakerDirection (i, layout);
        x[(size_t) i] = -std::sin ((double) d.azimuth) * std::cos ((double) d.elevation);
        y[(size_t) i] = std::cos ((double) d.azimuth) * std::cos ((double) d.elevation);
        z[(size_t) i] = std::sin ((double) d.elevation);
    }

    const auto shaped = [n] (const std::vector<double>& c) {
        const auto [lo, hi] = std::minmax_element (c.begin(), c.end());
        std::vector<double> t ((size_t) n, 0.0);

        // Below float resolution the extent counts as none, as in single precision.
        if (*hi - *lo > 1.0e-6)
            for (int i = 0; i < n; ++i)
                t[(size_t) i] = std::tanh (5.0 * (2.0 * (c[(size_t) i] - *lo) / (*hi - *lo) - 1.0));

        return t;
    };

    const auto tx = shaped (x), ty = shaped (y), tz = shaped (z);
    std::vector<double> gains ((size_t) n);
    double sum = 0.0;

    for (int i = 0; i < n; ++i)
    {
        gains[(size_t) i] = (1.0 + fb * ty[(size_t) i]) * (1.0 + lr * tx[(size_t) i]) * (1.0 + ud * tz[(size_t) i]);
        sum += gains[(size_t) i];
    }

    for (auto& g : gains)
        g /= sum / n;

    return gains;
}

struct Balance
{
    float fb, lr, ud;
};

void setBalance (ReverbBundle& b, const Balance& balance)
{
    b.set (ParameterIDs::spatialBalanceFrontBack, balance.fb);
    b.set (ParameterIDs::spatialBalanceLeftRight, balance.lr);
    b.set (ParameterIDs::spatialBalanceUpDown, balance.ud);
}
} // namespace

TEST (SpatialBalancer, GainsOverEveryLayout)
{
    const Balance balances[] = { { 0.6f, -0.4f, 0.8f }, { -1.0f, 1.0f, -1.0f }, { 0.0f, 0.3f, 0.0f } };

    for (const auto& set : supportedChannelLayouts)
    {
        const auto layout = withoutLfe (set);

        for (const auto& balance : balances)
        {
            ReverbBundle b;
            SpatialBalancer<float> balancer (b.bundle);
            setBalance (b, balance);
            balancer.prepare (layout, 48000.0);

            const auto expected = expectedGains (layout, balance.fb, balance.lr, balance.ud);
            const auto& gains = balancer.getGains();

            for (int i = 0; i < SpatialBalancer<float>::maxChannels; ++i)
            {
                if (i < layout.size())
                    EXPECT_NEAR (gains[(size_t) i], expected[(size_t) i], 2.0e-5 * juce::jmax (1.0, expected[(size_t) i]))
                        << layout.getDescription() << " channel " << i << " balance " << balance.fb << " " << balance.lr << " " << balance.ud;
                else
                    EXPECT_EQ (gains[(size_t) i], 0.0f);
            }
        }
    }
}

TEST (SpatialBalancer, CasesOfNote)
{
    ReverbBundle b;
    SpatialBalancer<float> balancer (b.bundle);

    // No balance: exactly 1 everywhere.
    balancer.prepare (withoutLfe (CS::create7point1point4()), 48000.0);

    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (balancer.getGains()[(size_t) i], 1.0f);

    // Mono: 1 whatever the balance.
    setBalance (b, { 1.0f, -1.0f, 1.0f });
    balancer.prepare (CS::mono(), 48000.0);
    EXPECT_EQ (balancer.getGains()[0], 1.0f);

    // Stereo, right: L = 1 - 0.9999092, R = 1 + 0.9999092; front/back and up/down do nothing.
    setBalance (b, { 0.7f, 1.0f, -0.5f });
    balancer.prepare (CS::stereo(), 48000.0);
    EXPECT_NEAR (balancer.getGains()[0], 1.0f - 0.9999092f, 1.0e-6f);
    EXPECT_NEAR (balancer.getGains()[1], 1.0f + 0.9999092f, 1.0e-6f);

    // 7.1.4 without LFE, down: height loudspeakers 0.00009 against 1.9999 before the mean (7 x 1.9999
    // + 4 x 0.00009 over 11).
    setBalance (b, { 0.0f, 0.0f, -1.0f });
    const auto immersive = withoutLfe (CS::create7point1point4());
    balancer.prepare (immersive, 48000.0);
    const auto mean = (7.0 * 1.9999092 + 4.0 * 0.0000908) / 11.0;
    int heights = 0;

    for (int i = 0; i < 11; ++i)
    {
        const auto height = SpeakerGeometry::getSpeakerDirection (i, immersive).elevation > 0.0f;
        heights += height ? 1 : 0;
        EXPECT_NEAR (balancer.getGains()[(size_t) i], (height ? 0.0000908 : 1.9999092) / mean, 1.0e-5) << i;
    }

    EXPECT_EQ (heights, 4);

    // Values beyond the range reaching the callback are limited to it.
    auto& leftRight = (ppf::ParameterFloat::Listener&) balancer; // the callback, as a parameter calls it
    setBalance (b, { 0.0f, 0.0f, 0.0f });
    leftRight.parameterChanged (ParameterIDs::spatialBalanceLeftRight, 7.0f);
    balancer.prepare (CS::stereo(), 48000.0);
    EXPECT_NEAR (balancer.getGains()[1], 1.0f + 0.9999092f, 1.0e-6f);
}

TEST (SpatialBalancer, StartsAtNoBalanceAndRampsOver50Milliseconds)
{
    // A balance set before the balancer exists is not taken up: only later changes are.
    ReverbBundle b;
    setBalance (b, { 0.0f, 1.0f, 0.0f });
    SpatialBalancer<float> balancer (b.bundle);
    balancer.prepare (CS::stereo(), 48000.0);
    EXPECT_EQ (balancer.getGains()[0], 1.0f);

    // A change ramps over 2400 samples at 48 kHz, the gains following sample by sample.
    b.set (ParameterIDs::spatialBalanceLeftRight, -1.0f);
    juce::AudioBuffer<float> wet (2, 1200);

    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (wet.getWritePointer (c), 1.0f, 1200);

    balancer.process (juce::dsp::AudioBlock<float> (wet));

    // Half-way: balance 0 - 0.5 = -0.5 of the way to left.
    EXPECT_NEAR (wet.getSample (0, 1199), 1.0f + 0.5f * 0.9999092f, 1.0e-5f);
    EXPECT_NEAR (wet.getSample (1, 1199), 1.0f - 0.5f * 0.9999092f, 1.0e-5f);
    EXPECT_NEAR (wet.getSample (0, 0), 1.0f + 0.9999092f / 2400.0f, 1.0e-5f);
    EXPECT_GT (wet.getSample (0, 600), wet.getSample (0, 599));

    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (wet.getWritePointer (c), 1.0f, 1200);

    balancer.process (juce::dsp::AudioBlock<float> (wet));
    EXPECT_NEAR (wet.getSample (0, 1199), 1.0f + 0.9999092f, 1.0e-5f);
    EXPECT_EQ (balancer.getGains()[0], wet.getSample (0, 1199));

    // No ramp: the same gains on every sample.
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (wet.getWritePointer (c), 2.0f, 1200);

    balancer.process (juce::dsp::AudioBlock<float> (wet));
    EXPECT_EQ (wet.getSample (1, 0), 2.0f * balancer.getGains()[1]);
    EXPECT_EQ (wet.getSample (1, 1199), 2.0f * balancer.getGains()[1]);
}
