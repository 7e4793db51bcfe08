#include "dsp/FdnLateReverb.h"

#include "dsp/DecayCorrection.h"
#include "dsp/FdnMatrices.h"

#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"

#include <algorithm>
#include <cmath>

namespace
{
float limitTo (float value, float lowest, float highest) noexcept
{
    return value > lowest ? (value < highest ? value : highest) : lowest;
}
} // namespace

template <typename SampleType>
FdnLateReverb<SampleType>::FdnLateReverb (ppf::Bundle& bundle)
    : diffusionNetwork (bundle)
{
    lines.reserve ((size_t) numLines);

    for (const auto prime : primes)
    {
        lines.emplace_back (prime);
        modulationLimits[lines.size() - 1] = lines.back().modulationLimit;
    }

    const auto floatParameter = [&bundle] (const juce::String& id)
    {
        auto* parameter = bundle.template getParameterAs<ppf::ParameterFloat> (id);
        jassert (parameter != nullptr);
        return parameter;
    };

    sizeParameter = floatParameter (ParameterIDs::size);
    decayParameter = floatParameter (ParameterIDs::decay);
    lowFreqDecayParameter = floatParameter (ParameterIDs::lowFreqDecay);
    crossoverFreqParameter = floatParameter (ParameterIDs::lowFreqDecayCrossoverFreq);
    densityParameter = bundle.template getParameterAs<ppf::ParameterBool> (ParameterIDs::density);
    jassert (densityParameter != nullptr);
    movementAmtParameter = floatParameter (ParameterIDs::movementAmt);
    movementSpeedParameter = floatParameter (ParameterIDs::movementSpeedInHz);
    lowDampFreqParameter = floatParameter (ParameterIDs::lowDampFreqInHz);
    highDampFreqParameter = floatParameter (ParameterIDs::highDampFreqInHz);
    bellFreqParameter = floatParameter (ParameterIDs::bellDampFreqInHz);
    bellGainParameter = floatParameter (ParameterIDs::bellDampGainInDecibels);
    bellQParameter = floatParameter (ParameterIDs::bellDampQ);
    earlyLateMixParameter = floatParameter (ParameterIDs::earlyLateMix);

    for (auto* parameter : { sizeParameter, decayParameter, lowFreqDecayParameter, crossoverFreqParameter,
                             movementAmtParameter, movementSpeedParameter, lowDampFreqParameter,
                             highDampFreqParameter, bellFreqParameter, bellGainParameter, bellQParameter,
                             earlyLateMixParameter })
        parameter->addListener (this);

    // The ramps are still 0 samples long, so the smoothers start at the parameters' values.
    takeUpTargets();
}

template <typename SampleType>
FdnLateReverb<SampleType>::~FdnLateReverb()
{
    for (auto* parameter : { sizeParameter, decayParameter, lowFreqDecayParameter, crossoverFreqParameter,
                             movementAmtParameter, movementSpeedParameter, lowDampFreqParameter,
                             highDampFreqParameter, bellFreqParameter, bellGainParameter, bellQParameter,
                             earlyLateMixParameter })
        parameter->removeListener (this);
}

template <typename SampleType>
void FdnLateReverb<SampleType>::parameterChanged (juce::StringRef paramID, float value)
{
    constexpr auto relaxed = std::memory_order_relaxed;

    if (paramID == ParameterIDs::size || paramID == ParameterIDs::decay || paramID == ParameterIDs::lowFreqDecay)
    {
        storeDecayTargets();
    }
    else if (paramID == ParameterIDs::lowFreqDecayCrossoverFreq)
    {
        targets.crossoverFreq.store (value, relaxed);
    }
    else if (paramID == ParameterIDs::movementAmt)
    {
        targets.modulationDepth.store (limitTo (value, 0.0f, 1.0f) / movementSpeedParameter->getValue() * 0.001f, relaxed);
    }
    else if (paramID == ParameterIDs::movementSpeedInHz)
    {
        targets.movementSpeed.store (juce::jmax (value, 0.0f), relaxed);
        targets.modulationDepth.store (movementAmtParameter->getValue() / value * 0.001f, relaxed);
    }
    else if (paramID == ParameterIDs::lowDampFreqInHz)
    {
        targets.lowDampFreq.store (value, relaxed);
    }
    else if (paramID == ParameterIDs::highDampFreqInHz)
    {
        targets.highDampFreq.store (value, relaxed);
    }
    else if (paramID == ParameterIDs::bellDampFreqInHz)
    {
        targets.bellFreq.store (value, relaxed);
    }
    else if (paramID == ParameterIDs::bellDampGainInDecibels)
    {
        targets.bellGain.store (value, relaxed);
    }
    else if (paramID == ParameterIDs::bellDampQ)
    {
        targets.bellQ.store (value, relaxed);
    }
    else if (paramID == ParameterIDs::earlyLateMix)
    {
        targets.earlyLateAmount.store (value, relaxed);
    }
}

template <typename SampleType>
void FdnLateReverb<SampleType>::storeDecayTargets() noexcept
{
    const auto size = limitTo (sizeParameter->getValue(), 0.0f, 1.0f);
    const auto decay = decayParameter->getValue();
    const auto lowRatio = lowFreqDecayParameter->getValue();

    targets.decayGain.store (decayCorrection (size, decay), std::memory_order_relaxed);
    targets.lowDecayGain.store (decayCorrection (size, decay * lowRatio), std::memory_order_relaxed);
}

template <typename SampleType>
void FdnLateReverb<SampleType>::takeUpTargets() noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;

    decayGain.setTargetValue (targets.decayGain.load (relaxed));
    lowDecayGain.setTargetValue (targets.lowDecayGain.load (relaxed));
    crossoverFreq.setTargetValue (targets.crossoverFreq.load (relaxed));
    modulationDepth.setTargetValue (targets.modulationDepth.load (relaxed));
    lowDampFreq.setTargetValue (targets.lowDampFreq.load (relaxed));
    highDampFreq.setTargetValue (targets.highDampFreq.load (relaxed));
    bellFreq.setTargetValue (targets.bellFreq.load (relaxed));
    bellGain.setTargetValue (targets.bellGain.load (relaxed));
    bellQ.setTargetValue (targets.bellQ.load (relaxed));
    earlyLateAmount.setTargetValue (targets.earlyLateAmount.load (relaxed));

    movementSpeed = targets.movementSpeed.load (relaxed);
    phaseIncrement = movementSpeed / modulationRate;
}

template <typename SampleType>
void FdnLateReverb<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (float) juce::jlimit (44100.0, 384000.0, spec.sampleRate);

    diffusionNetwork.prepare (sampleRate);

    takeUpTargets();

    movementSpeed = juce::jmax (movementSpeed, 0.0f);
    modulationRate = sampleRate;
    phaseIncrement = movementSpeed / sampleRate;
    modulationDepth.reset ((double) sampleRate, 0.05);

    for (auto* smoother : { &decayGain, &lowDecayGain, &crossoverFreq, &earlyLateAmount, &lowDampFreq,
                            &highDampFreq, &bellFreq, &bellGain, &bellQ })
        smoother->reset ((double) sampleRate, 0.1);

    for (auto* filter : { &lowDampFilter, &crossoverFilter, &highDampFilter, &bellFilter })
        filter->prepare (numLines, 0.0f);

    for (auto& line : lines)
    {
        const auto r = 0.8f + 0.40000004f * random.nextFloat();
        line.period = (int) std::nearbyint (r * 0.1f * sampleRate);
        const auto periodB = (int) std::nearbyint (r * 0.038f * sampleRate);
        line.switchPoint = line.period - periodB;
        line.crossfade.reset (periodB);
        line.clear();
    }

    updateFilters (true);
}

template <typename SampleType>
void FdnLateReverb<SampleType>::clearState() noexcept
{
    for (auto& line : lines)
        line.clear();

    diffusionNetwork.clear();

    for (auto* filter : { &lowDampFilter, &crossoverFilter, &highDampFilter, &bellFilter })
        filter->resetState();

    diffusionNetwork.resetFilterStates();
}

template <typename SampleType>
void FdnLateReverb<SampleType>::updateFilters (bool force) noexcept
{
    using namespace FilterDesign;

    if (force || lowDampFreq.isSmoothing())
        setFirstOrderHighPass (lowDampFilter, prewarp (lowDampFreq.getNextValue(), sampleRate));

    if (force || highDampFreq.isSmoothing())
        setFirstOrderLowPass (highDampFilter, prewarp (highDampFreq.getNextValue(), sampleRate));

    if (force || bellFreq.isSmoothing() || bellGain.isSmoothing() || bellQ.isSmoothing())
    {
        const auto f = bellFreq.getNextValue();
        const auto g = bellGain.getNextValue();
        const auto q = bellQ.getNextValue();
        setBell (bellFilter, f, g, q, sampleRate);
    }

    if (force || crossoverFreq.isSmoothing())
        setFirstOrderLowPass (crossoverFilter, prewarp (crossoverFreq.getNextValue(), sampleRate));
}

template <typename SampleType>
void FdnLateReverb<SampleType>::process (const juce::dsp::AudioBlock<SampleType>& input,
                                         const juce::dsp::AudioBlock<SampleType>& wet) noexcept
{
    const auto n = juce::jmin (maxChannels, (int) input.getNumChannels(), (int) wet.getNumChannels());
    const auto length = (int) juce::jmin (input.getNumSamples(), wet.getNumSamples());

    takeUpTargets();

    diffusionNetwork.updateAllpassGainTarget();
    diffusionNetwork.updateDelays (false);

    // Line delays grow from p^1.5333 (size 0) to p^2 (size 1) samples at 44.1 kHz.
    const auto exponent = 1.5333333f + 0.4666667f * limitTo (sizeParameter->getValue(), 0.0f, 1.0f);
    for (int i = 0; i < numLines; ++i)
    {
        // The same delay every sample of the block; it takes effect at the line's next switch.
        const auto targetDelay = std::round (std::pow ((float) primes[(size_t) i], exponent) * sampleRate / 44100.0f);
        lines[(size_t) i].setDelay (targetDelay);
    }

    const SampleType* inputChannels[maxChannels] = {};
    SampleType* wetChannels[maxChannels] = {};

    for (int c = 0; c < n; ++c)
    {
        inputChannels[c] = input.getChannelPointer ((size_t) c);
        wetChannels[c] = wet.getChannelPointer ((size_t) c);
    }

    for (int s = 0; s < length; ++s)
    {
        // Parabolic sine, the 16 lines spread evenly in phase.
        const auto depth = modulationDepth.getNextValue();

        for (int i = 0; i < numLines; ++i)
        {
            auto x = phase + (float) i * 0.0625f;

            if (x >= 0.5f)
                x -= 1.0f;

            modulation[i] = (8.0f - 16.0f * std::abs (x)) * x * depth;
        }

        phase += phaseIncrement;

        if (phase >= 0.5f)
            phase -= 1.0f;

        updateFilters (false);
        diffusionNetwork.updateAllpassGains();
        diffusionNetwork.updateDamping (false);

        const auto m = earlyLateAmount.getNextValue();
        const auto gH = decayGain.getNextValue();

        // Modulation offsets and interpolation weights of all lines, side by side.
        int offsets[numLines];
        float w0[numLines], w1[numLines], w2[numLines], w3[numLines];

        for (int i = 0; i < numLines; ++i)
        {
            // Branch-free, so the compiler can run the 16 lines side by side.
            auto samples = modulation[i] * sampleRate;
            samples = std::abs (samples) < modulationLimits[i] ? samples : 0.0f; // not a number reads as 0
            const auto truncated = (float) (int) samples;
            const auto whole = truncated - (truncated > samples ? 1.0f : 0.0f); // floor
            offsets[i] = (int) whole;

            float w[4];
            FdnDelayLine::interpolationWeights (samples - whole, w);
            w0[i] = w[0];
            w1[i] = w[1];
            w2[i] = w[2];
            w3[i] = w[3];
        }

        float o[numLines];

        for (int i = 0; i < numLines; ++i)
        {
            const float w[4] = { w0[i], w1[i], w2[i], w3[i] };
            o[i] = lines[(size_t) i].read (offsets[i], w);
        }

        float y[numLines];

        if (densityParameter->getValue())
            FdnMatrices::applyHadamard (o, y);
        else
            FdnMatrices::applyNormal (o, y);

        // Below the crossover the loop decays with gL, above it with gH.
        const auto gL = lowDecayGain.getNextValue();

        float low[numLines];
        std::copy (y, y + numLines, low);
        crossoverFilter.processFirstOrder (low, numLines);

        for (int j = 0; j < numLines; ++j)
            y[j] = gH * y[j] + (gL - gH) * low[j];

        float v[numLines] = {};

        for (int c = 0; c < n; ++c)
            v[c] = (float) inputChannels[c][s];

        FdnMatrices::applyHadamard (v, v);
        diffusionNetwork.process (v, v);
        FdnMatrices::applyHadamard (v, v);

        float u[numLines];

        for (int k = 0; k < numLines; ++k)
            u[k] = y[k] + v[k];

        // Only lines 0 and 1 pass the damping filters; all lines pass the bell.
        lowDampFilter.processFirstOrder (u, 2);
        highDampFilter.processFirstOrder (u, 2);
        bellFilter.processSecondOrder (u, numLines);

        for (int k = 0; k < numLines; ++k)
            lines[(size_t) k].write (u[k]);

        for (int c = 0; c < n; ++c)
            wetChannels[c][s] = (SampleType) ((1.0f - m) * (float) wetChannels[c][s] + m * o[5 + c]);
    }
}

template class FdnLateReverb<float>;
