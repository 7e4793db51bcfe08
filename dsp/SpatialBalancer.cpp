/*
 * Weights the wet channels by where their loudspeakers stand on the left/right, front/back and
 * down/up axes. prepare turns the layout into shaped positions per axis, and computeGains combines
 * them with the three smoothed balances into gains that process multiplies onto the samples.
 * Parameter callbacks reach this path through the atomic targets alone, which process and prepare
 * hand to the smoothers. Before prepare has run the gains are 0, so process would silence the
 * block.
 */
#include "dsp/SpatialBalancer.h"

#include "dsp/SpeakerGeometry.h"
#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"

#include <cmath>

namespace
{
// NaN is replaced first because jlimit would let it through. The limit to -1 .. 1 also keeps the
// factors in computeGains positive.
float limitBalance (float value) noexcept
{
    return std::isnan (value) ? 0.0f : juce::jlimit (-1.0f, 1.0f, value);
}

// 2 / (1 + e^(-10 u)) - 1, that is tanh (5 u).
float shape (float u) noexcept
{
    // For u in -1 .. 1 the result stays inside -1 .. 1: shape (1) = 0.99991, so even a full
    // balance leaves the disfavoured side a factor of 0.00009 rather than 0.
    return 2.0f / (1.0f + std::exp (-10.0f * u)) - 1.0f;
}
} // namespace

template <typename SampleType>
const std::array<typename SpatialBalancer<SampleType>::ParameterRow, 3> SpatialBalancer<SampleType>::parameterRows { {
    { ParameterIDs::spatialBalanceFrontBack, &SpatialBalancer::frontBackParameter, &Targets::frontBack },
    { ParameterIDs::spatialBalanceLeftRight, &SpatialBalancer::leftRightParameter, &Targets::leftRight },
    { ParameterIDs::spatialBalanceUpDown, &SpatialBalancer::upDownParameter, &Targets::upDown },
} };

template <typename SampleType>
SpatialBalancer<SampleType>::SpatialBalancer (ppf::Bundle& bundle)
{
    for (const auto& row : parameterRows)
    {
        this->*row.parameter = bundle.template getParameterAs<ppf::ParameterFloat> (row.id);
        jassert (this->*row.parameter != nullptr);
    }

    for (const auto& row : parameterRows)
        (this->*row.parameter)->addListener (this, true);
}

template <typename SampleType>
SpatialBalancer<SampleType>::~SpatialBalancer()
{
    // Without this the parameters would keep calling an object that no longer exists.
    for (const auto& row : parameterRows)
        (this->*row.parameter)->removeListener (this);
}

template <typename SampleType>
void SpatialBalancer<SampleType>::parameterChanged (juce::StringRef paramID, float value)
{
    for (const auto& row : parameterRows)
    {
        if (paramID == row.id)
        {
            (targets.*row.target).store (limitBalance (value), std::memory_order_relaxed);
            return;
        }
    }
}

template <typename SampleType>
void SpatialBalancer<SampleType>::applyParameterTargets() noexcept
{
    // Handing over an unchanged target does not restart its ramp, so this may run at every block.
    frontBack.setTargetValue (targets.frontBack.load (std::memory_order_relaxed));
    leftRight.setTargetValue (targets.leftRight.load (std::memory_order_relaxed));
    upDown.setTargetValue (targets.upDown.load (std::memory_order_relaxed));
}

template <typename SampleType>
void SpatialBalancer<SampleType>::prepare (const juce::AudioChannelSet& newLayout, double sampleRate)
{
    layout = newLayout;

    // Must come before the resets: reset jumps to the smoother's target, so the stored balances
    // apply at once instead of ramping in.
    applyParameterTargets();

    for (auto* smoother : { &frontBack, &leftRight, &upDown })
        smoother->reset (sampleRate, 0.05);

    // Loudspeaker coordinates: x to the right, y to the front, z up.
    numSpeakers = juce::jmin (layout.size(), maxChannels);
    std::array<float, maxChannels> x {}, y {}, z {};

    for (int i = 0; i < numSpeakers; ++i)
    {
        const auto direction = SpeakerGeometry::getSpeakerDirection (i, layout);
        const auto cosElevation = std::cos (direction.elevation);
        // Positive azimuths lie to the left, hence the minus: left at 30 degrees gives x = -0.5, y
        // = 0.87.
        x[(size_t) i] = -std::sin (direction.azimuth) * cosElevation;
        y[(size_t) i] = std::cos (direction.azimuth) * cosElevation;
        z[(size_t) i] = std::sin (direction.elevation);
    }

    const auto shapeAxis = [this] (const std::array<float, maxChannels>& coordinate, std::array<float, maxChannels>& shaped) {
        auto smallest = 1.0f, largest = -1.0f;

        for (int i = 0; i < numSpeakers; ++i)
        {
            smallest = juce::jmin (smallest, coordinate[(size_t) i]);
            largest = juce::jmax (largest, coordinate[(size_t) i]);
        }

        shaped.fill (0.0f);

        // An axis along which all loudspeakers share one coordinate gives u = 0: no effect.
        for (int i = 0; i < numSpeakers; ++i)
        {
            // For L, R, C, Ls, Rs, y runs from -0.34 to 1; left at 0.87 gets u = 0.8 and a shape
            // of 0.999.
            const auto u = largest > smallest ? 2.0f * (coordinate[(size_t) i] - smallest) / (largest - smallest) - 1.0f : 0.0f;
            shaped[(size_t) i] = shape (u);
        }
    };

    shapeAxis (x, shapeX);
    shapeAxis (y, shapeY);
    shapeAxis (z, shapeZ);

    computeGains();
}

template <typename SampleType>
void SpatialBalancer<SampleType>::computeGains() noexcept
{
    const auto fb = frontBack.getCurrentValue();
    const auto lr = leftRight.getCurrentValue();
    const auto ud = upDown.getCurrentValue();

    for (int i = 0; i < maxChannels; ++i)
    {
        const auto index = (size_t) i;
        // Stereo with leftRight = 0.5 gives about 0.5 on the left and 1.5 on the right.
        gains[index] = i < numSpeakers ? (1.0f + fb * shapeY[index]) * (1.0f + lr * shapeX[index]) * (1.0f + ud * shapeZ[index])
                                       : 0.0f;
    }

    if (numSpeakers == 0)
        return;

    auto sum = 0.0f;

    for (const auto g : gains)
        sum += g;

    // Entries past numSpeakers are 0 and add nothing, so the divisor is the speaker count, not 11.
    const auto mean = sum / (float) numSpeakers;

    if (mean > 0.0f)
        for (auto& g : gains)
            g /= mean;
}

template <typename SampleType>
void SpatialBalancer<SampleType>::process (const juce::dsp::AudioBlock<SampleType>& wet) noexcept
{
    applyParameterTargets();

    const auto numChannels = juce::jmin ((int) wet.getNumChannels(), maxChannels);
    const auto numSamples = (int) wet.getNumSamples();

    if (! (frontBack.isSmoothing() || leftRight.isSmoothing() || upDown.isSmoothing()))
    {
        for (int c = 0; c < numChannels; ++c)
        {
            // With all balances at 0 the factors and the mean are exactly 1, so the exact
            // comparison below holds.
            const auto g = gains[(size_t) c];

            if (g == 1.0f)
                continue; // no balance: the samples stay as they are

            auto* samples = wet.getChannelPointer ((size_t) c);

            for (int s = 0; s < numSamples; ++s)
                samples[s] = (SampleType) (samples[s] * g);
        }

        return;
    }

    for (int s = 0; s < numSamples; ++s)
    {
        frontBack.getNextValue();
        leftRight.getNextValue();
        upDown.getNextValue();
        // Reads the smoothers' current values, so all three have to be advanced first.
        computeGains();

        for (int c = 0; c < numChannels; ++c)
        {
            auto* sample = wet.getChannelPointer ((size_t) c) + s;
            *sample = (SampleType) (*sample * gains[(size_t) c]);
        }
    }
}

template class SpatialBalancer<float>;
