/*
 * Spreads and diffuses the input piece by piece, then runs it sample by sample through a loop:
 * read the lines, mix them by a matrix, apply a two-band decay, add the input, filter, write back.
 * Parameter callbacks turn values into atomic targets; each block hands these to the smoothers,
 * which the loop advances once per sample. prepare() has to come before process(), since it sets
 * the rate, the ramp lengths, the lines' periods and the first filter coefficients. The modulation
 * is computed for all lines at once, with SSE or line by line.
 */
#include "dsp/FdnLateReverb.h"

#include "dsp/DecayCorrection.h"
#include "dsp/FdnMatrices.h"
#include "dsp/Int4.h"

#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"

#include <algorithm>
#include <cmath>

namespace
{
float limitTo (float value, float lowest, float highest) noexcept
{
    // Written so that a value that is not a number fails the first comparison and comes out as the
    // lowest.
    return value > lowest ? (value < highest ? value : highest) : lowest;
}
} // namespace

// The target is a template argument, so each instance is a plain function that fits the table's
// function pointer. Relaxed order is enough because each target is a number of its own and guards
// no other data.
template <typename SampleType>
template <std::atomic<float> FdnLateReverb<SampleType>::Targets::*target>
void FdnLateReverb<SampleType>::storeAs (FdnLateReverb& reverb, float value) noexcept
{
    (reverb.targets.*target).store (value, std::memory_order_relaxed);
}

// The new value goes unused: both decay gains depend on several parameters, so they are computed
// afresh from all of them. This needs the parameter to return its new value already when the
// callback arrives.
template <typename SampleType>
void FdnLateReverb<SampleType>::storeDecay (FdnLateReverb& reverb, float) noexcept
{
    reverb.storeDecayTargets();
}

template <typename SampleType>
void FdnLateReverb<SampleType>::storeMovementAmount (FdnLateReverb& reverb, float value) noexcept
{
    // The depth in seconds: "movementAmt" 1 sweeps 1 ms at 1 Hz, slower sweeps further.
    reverb.targets.modulationDepth.store (limitTo (value, 0.0f, 1.0f) / reverb.movementSpeedParameter->getValue() * 0.001f,
                                          std::memory_order_relaxed);
}

// Speed also sets the depth, so that their product, and with it the steepest slope of the sweep,
// depends on the amount alone. Doubling a positive speed halves the depth: amount 1 gives 1 ms at
// 1 Hz and 0.5 ms at 2 Hz.
template <typename SampleType>
void FdnLateReverb<SampleType>::storeMovementSpeed (FdnLateReverb& reverb, float value) noexcept
{
    // The phase wraps at its upper end only, so the speed must not be negative.
    reverb.targets.movementSpeed.store (juce::jmax (value, 0.0f), std::memory_order_relaxed);
    reverb.targets.modulationDepth.store (reverb.movementAmtParameter->getValue() / value * 0.001f, std::memory_order_relaxed);
}

// A new row also needs its smoother fed in applyParameterTargets(). The size has a second use
// besides the decay: prepare() and process() read it directly for the line delays.
template <typename SampleType>
const std::array<typename FdnLateReverb<SampleType>::ParameterRow, 12> FdnLateReverb<SampleType>::parameterRows { {
    { ParameterIDs::size, &FdnLateReverb::sizeParameter, &storeDecay },
    { ParameterIDs::decay, &FdnLateReverb::decayParameter, &storeDecay },
    { ParameterIDs::lowFreqDecay, &FdnLateReverb::lowFreqDecayParameter, &storeDecay },
    { ParameterIDs::lowFreqDecayCrossoverFreq, &FdnLateReverb::crossoverFreqParameter, &storeAs<&Targets::crossoverFreq> },
    { ParameterIDs::movementAmt, &FdnLateReverb::movementAmtParameter, &storeMovementAmount },
    { ParameterIDs::movementSpeedInHz, &FdnLateReverb::movementSpeedParameter, &storeMovementSpeed },
    { ParameterIDs::lowDampFreqInHz, &FdnLateReverb::lowDampFreqParameter, &storeAs<&Targets::lowDampFreq> },
    { ParameterIDs::highDampFreqInHz, &FdnLateReverb::highDampFreqParameter, &storeAs<&Targets::highDampFreq> },
    { ParameterIDs::bellDampFreqInHz, &FdnLateReverb::bellFreqParameter, &storeAs<&Targets::bellFreq> },
    { ParameterIDs::bellDampGainInDecibels, &FdnLateReverb::bellGainParameter, &storeAs<&Targets::bellGain> },
    { ParameterIDs::bellDampQ, &FdnLateReverb::bellQParameter, &storeAs<&Targets::bellQ> },
    { ParameterIDs::earlyLateMix, &FdnLateReverb::earlyLateMixParameter, &storeAs<&Targets::earlyLateAmount> },
} };

// Members initialise in the order of their declaration, so highestSampleRate must stay declared
// ahead of diffusionNetwork and lines, which are sized from it. The diffused buffer holds 16
// values for each sample of the longest piece.
template <typename SampleType>
FdnLateReverb<SampleType>::FdnLateReverb (ppf::Bundle& bundle, float highestRate)
    : highestSampleRate (engineRate::limitHighest (highestRate)),
      diffusionNetwork (bundle, highestSampleRate),
      lines (primes, highestSampleRate),
      diffused ((size_t) (numLines * DiffusionNetwork::maxBlockLength), 0.0f)
{
    // The limits follow from the capacities, which are fixed from here on; the aligned copy lets
    // modulationStep() load four at a time.
    for (int i = 0; i < numLines; ++i)
        modulationLimits[i] = lines.getModulationLimit (i);

    for (const auto& row : parameterRows)
    {
        this->*row.parameter = bundle.template getParameterAs<ppf::ParameterFloat> (row.id);
        jassert (this->*row.parameter != nullptr);
    }

    // Has no row and no listener; the loop asks for its value at every sample.
    densityParameter = bundle.template getParameterAs<ppf::ParameterBool> (ParameterIDs::density);
    jassert (densityParameter != nullptr);

    // Every parameter is looked up before the first registration calls back: the movement
    // targets read both movement parameters.
    for (const auto& row : parameterRows)
        (this->*row.parameter)->addListener (this);

    // The ramps are still 0 samples long, so the smoothers start at the parameters' values.
    applyParameterTargets();
}

template <typename SampleType>
FdnLateReverb<SampleType>::~FdnLateReverb()
{
    for (const auto& row : parameterRows)
        (this->*row.parameter)->removeListener (this);
}

// Takes the first row whose ID matches and ignores an unknown ID. Only atomics are written here,
// never a smoother, because those belong to the processing thread.
template <typename SampleType>
void FdnLateReverb<SampleType>::parameterChanged (juce::StringRef paramID, float value)
{
    for (const auto& row : parameterRows)
    {
        if (paramID == row.id)
        {
            row.storeTargets (*this, value);
            return;
        }
    }
}

template <typename SampleType>
void FdnLateReverb<SampleType>::storeDecayTargets() noexcept
{
    const auto size = limitTo (sizeParameter->getValue(), 0.0f, 1.0f);
    const auto decay = decayParameter->getValue();
    const auto lowRatio = lowFreqDecayParameter->getValue();

    targets.decayGain.store (decayCorrection (size, decay), std::memory_order_relaxed);
    // The low band's ratio scales the decay before the correction, not the finished gain; at ratio
    // 1 both bands get the same gain.
    targets.lowDecayGain.store (decayCorrection (size, decay * lowRatio), std::memory_order_relaxed);
}

// Setting an unchanged target leaves a running ramp alone, so calling this for every block does
// not stretch the ramps.
template <typename SampleType>
void FdnLateReverb<SampleType>::applyParameterTargets() noexcept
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

    // The speed is not smoothed: a change alters only the step, while the phase runs on from where
    // it is, so the sweep does not jump.
    movementSpeed = targets.movementSpeed.load (relaxed);
    phaseIncrement = movementSpeed / modulationRate;
}

template <typename SampleType>
void FdnLateReverb<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The lines' capacities are fixed for highestSampleRate, so a higher rate is held down to it.
    sampleRate = (float) juce::jlimit ((double) engineRate::lowest, (double) highestSampleRate, spec.sampleRate);

    diffusionNetwork.prepare (sampleRate);

    // Comes before the resets below: reset() jumps to the smoother's target, so processing starts
    // at the current settings without a ramp.
    applyParameterTargets();

    movementSpeed = juce::jmax (movementSpeed, 0.0f);
    // applyParameterTargets() above still divided by the previous rate, so the increment is
    // computed again after this.
    modulationRate = sampleRate;
    phaseIncrement = movementSpeed / sampleRate;
    modulationDepth.reset ((double) sampleRate, 0.05);

    for (auto* smoother : { &decayGain, &lowDecayGain, &crossoverFreq, &earlyLateAmount, &lowDampFreq,
                            &highDampFreq, &bellFreq, &bellGain, &bellQ })
        smoother->reset ((double) sampleRate, 0.1);

    lowDampState.clear();
    highDampState.clear();
    crossoverState.clear();
    bellState.clear();

    // Every prepare starts from the same point: the same periods, the heads at the delays of the
    // current size and the modulation at phase 0, whatever was played before.
    random.setSeed (randomSeed);
    phase = 0.0f;
    const auto size = sizeParameter->getValue();

    for (int i = 0; i < numLines; ++i)
    {
        // One draw r in [0.8, 1.2) scales both lengths, so the crossfade stays 38 % of the period.
        // With r = 1 at 44.1 kHz the period is 4410 samples and the crossfade 1676. The differing
        // periods keep the lines from switching heads together.
        const auto r = 0.8f + 0.40000004f * random.nextFloat();
        const auto period = (int) std::nearbyint (r * 0.1f * sampleRate);
        const auto periodB = (int) std::nearbyint (r * 0.038f * sampleRate);
        lines.setPeriods (i, period, periodB);
        lines.restart (i, targetDelay (i, size));
    }

    // restart() leaves the samples in place, so the old tail is removed here.
    lines.clear();

    // Forced, because after the resets no smoother is moving and the filters would otherwise keep
    // their earlier coefficients. It needs the new sampleRate and the reset smoothers.
    updateFilters (true);
}

template <typename SampleType>
float FdnLateReverb<SampleType>::targetDelay (int line, float size) const noexcept
{
    // From p^1.5333 (size 0) to p^2 (size 1) samples at 44.1 kHz.
    const auto exponent = 1.5333333f + 0.4666667f * limitTo (size, 0.0f, 1.0f);
    return std::round (std::pow ((float) primes[(size_t) line], exponent) * sampleRate / 44100.0f);
}

template <typename SampleType>
void FdnLateReverb<SampleType>::clearState() noexcept
{
    lines.clear();
    diffusionNetwork.clear();

    lowDampState.clear();
    highDampState.clear();
    crossoverState.clear();
    bellState.clear();

    diffusionNetwork.resetFilterStates();
}

// Runs once per sample, as each getNextValue() moves a ramp by one step. Coefficients are
// recomputed only while a ramp runs; the check comes before the step, so the last step still sets
// the filter to the exact target.
template <typename SampleType>
void FdnLateReverb<SampleType>::updateFilters (bool force) noexcept
{
    using namespace FilterDesign;

    if (force || lowDampFreq.isSmoothing())
        setFirstOrderHighPass (lowDampFilter, prewarp (lowDampFreq.getNextValue(), sampleRate));

    if (force || highDampFreq.isSmoothing())
        setFirstOrderLowPass (highDampFilter, prewarp (highDampFreq.getNextValue(), sampleRate));

    // One moving value is enough to redo the bell; the values at rest just return their targets.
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
    // Surplus channels on either side are left alone. With no channel at all the loop still runs
    // on silence, so the tail keeps decaying.
    const auto n = juce::jmin (maxChannels, (int) input.getNumChannels(), (int) wet.getNumChannels());
    const auto length = (int) juce::jmin (input.getNumSamples(), wet.getNumSamples());

    applyParameterTargets();

    diffusionNetwork.updateAllpassGainTarget();
    diffusionNetwork.updateDelays (false);

    // The same delay every sample of the block; it takes effect at the line's next switch.
    const auto size = sizeParameter->getValue();
    for (int i = 0; i < numLines; ++i)
        lines.setDelay (i, targetDelay (i, size));

    const SampleType* inputChannels[maxChannels] = {};
    SampleType* wetChannels[maxChannels] = {};

    for (int c = 0; c < n; ++c)
    {
        inputChannels[c] = input.getChannelPointer ((size_t) c);
        wetChannels[c] = wet.getChannelPointer ((size_t) c);
    }

    // The diffused input does not depend on the loop: each piece of the block is spread and
    // diffused first, then runs through the loop sample by sample.
    for (int start = 0; start < length; start += DiffusionNetwork::maxBlockLength)
    {
        // The last piece may be shorter; diffused has room for no more than maxBlockLength frames.
        const auto pieceLength = juce::jmin (DiffusionNetwork::maxBlockLength, length - start);
        auto* frames = diffused.data();

        for (int s = 0; s < pieceLength; ++s)
        {
            // Slots from n upwards stay 0, so unused channels add nothing to the spread.
            float v[numLines] = {};

            for (int c = 0; c < n; ++c)
                v[c] = (float) inputChannels[c][start + s];

            FdnMatrices::applyHadamard (v, frames + s * numLines);
        }

        diffusionNetwork.processFrames (frames, pieceLength);
        // The piece's input has been read in full by now, before any wet sample of the same range
        // is written.
        processFeedback (wetChannels, n, start, pieceLength);
    }
}

// Turns the phase into a read offset and four weights per line. With depth 0.001 s at 44.1 kHz, a
// line at phase 0.25 is at the peak (8 - 4) * 0.25 = 1, so it moves 44.1 samples: offset 44,
// fraction 0.1. A positive offset moves the read towards newer samples and shortens the delay.
template <typename SampleType>
void FdnLateReverb<SampleType>::modulationStep (float currentPhase, float depth, int* offsets, float* w0, float* w1,
                                                float* w2, float* w3) noexcept
{
#if QUENTA_FDN_SSE
    // Four lines at a time, the same operations in the same order as the lines one by one below.
    const auto signBit = _mm_set1_ps (-0.0f);
    const auto onesF = _mm_set1_ps (1.0f);
    const auto vDepth = _mm_set1_ps (depth);
    const auto vRate = _mm_set1_ps (sampleRate);

    for (int i = 0; i < numLines; i += 4)
    {
        // Parabolic sine, the 16 lines spread evenly in phase.
        auto x = _mm_add_ps (_mm_set1_ps (currentPhase), _mm_set_ps ((float) (i + 3) * 0.0625f, (float) (i + 2) * 0.0625f,
                                                                     (float) (i + 1) * 0.0625f, (float) i * 0.0625f));
        // The phase is below 0.5 and the largest line offset is 0.9375, so subtracting 1 once
        // brings x back into [-0.5, 0.5).
        x = _mm_sub_ps (x, _mm_and_ps (_mm_cmpge_ps (x, _mm_set1_ps (0.5f)), onesF));
        // Clearing the sign bit gives the absolute value of x.
        const auto shape = _mm_sub_ps (_mm_set1_ps (8.0f), _mm_mul_ps (_mm_set1_ps (16.0f), _mm_andnot_ps (signBit, x)));
        const auto modulated = _mm_mul_ps (_mm_mul_ps (shape, x), vDepth);
        _mm_store_ps (modulation + i, modulated);

        // A modulation longer than the line's limit (not a number) reads as none; floor it.
        auto samples = _mm_mul_ps (modulated, vRate);
        // Must precede the conversion to integers. The limit is half the line's capacity, which
        // also lets the line's read get by with a single wrap at either end.
        samples = _mm_and_ps (_mm_cmplt_ps (_mm_andnot_ps (signBit, samples), _mm_load_ps (modulationLimits + i)), samples);
        const auto truncated = _mm_cvtepi32_ps (_mm_cvttps_epi32 (samples));
        // Conversion truncates towards 0, so negative values need one less: -44.1 truncates to
        // -44, becomes -45 and leaves the fraction 0.9. The weights need a fraction in [0, 1).
        const auto whole = _mm_sub_ps (truncated, _mm_and_ps (_mm_cmpgt_ps (truncated, samples), onesF));
        int4::storeUnaligned (offsets + i, _mm_cvttps_epi32 (whole));

        // Catmull-Rom weights of the fraction.
        const auto f = _mm_sub_ps (samples, whole);
        const auto f2 = _mm_mul_ps (f, f);
        const auto f3 = _mm_mul_ps (f2, f);
        const auto times = [] (float c, __m128 v) { return _mm_mul_ps (_mm_set1_ps (c), v); };
        // The same polynomials as FdnDelayLine::interpolationWeights(); a change to one has to be
        // made in both.
        _mm_storeu_ps (w0 + i, _mm_sub_ps (_mm_add_ps (times (-0.5f, f3), f2), times (0.5f, f)));
        _mm_storeu_ps (w1 + i, _mm_add_ps (_mm_sub_ps (times (1.5f, f3), times (2.5f, f2)), onesF));
        _mm_storeu_ps (w2 + i, _mm_add_ps (_mm_add_ps (times (-1.5f, f3), times (2.0f, f2)), times (0.5f, f)));
        _mm_storeu_ps (w3 + i, _mm_sub_ps (times (0.5f, f3), times (0.5f, f2)));
    }
#else
    for (int i = 0; i < numLines; ++i)
    {
        // Parabolic sine, the 16 lines spread evenly in phase.
        auto x = currentPhase + (float) i * 0.0625f;

        if (x >= 0.5f)
            x -= 1.0f;

        modulation[i] = (8.0f - 16.0f * std::abs (x)) * x * depth;

        // A modulation longer than the line's limit (not a number) reads as none; floor it.
        auto samples = modulation[i] * sampleRate;
        // The comparison is false for a value that is not a number, which therefore gives 0.
        samples = std::abs (samples) < modulationLimits[i] ? samples : 0.0f;
        const auto truncated = (float) (int) samples;
        const auto whole = truncated - (truncated > samples ? 1.0f : 0.0f);
        offsets[i] = (int) whole;

        float w[4];
        FdnDelayLine::interpolationWeights (samples - whole, w);
        w0[i] = w[0];
        w1[i] = w[1];
        w2[i] = w[2];
        w3[i] = w[3];
    }
#endif
}

template <typename SampleType>
void FdnLateReverb<SampleType>::processFeedback (SampleType* const* wetChannels, int n, int start, int length) noexcept
{
    const auto* frames = diffused.data();

    for (int s = 0; s < length; ++s)
    {
        // Each smoother of the loop is advanced exactly once per sample, so the ramps last as long
        // as prepare() set them.
        const auto depth = modulationDepth.getNextValue();
        const auto currentPhase = phase;

        // The sample uses the phase from before this step, so the first one after prepare() runs
        // at phase 0.
        phase += phaseIncrement;

        if (phase >= 0.5f)
            phase -= 1.0f;

        updateFilters (false);

        const auto m = earlyLateAmount.getNextValue();
        const auto gH = decayGain.getNextValue();

        // Modulation offsets and interpolation weights of all lines, side by side.
        alignas (16) int offsets[numLines];
        alignas (16) float w0[numLines], w1[numLines], w2[numLines], w3[numLines];
        modulationStep (currentPhase, depth, offsets, w0, w1, w2, w3);

        alignas (16) float o[numLines];
        // Both the feedback and the wet output start from o, so the output is taken ahead of the
        // matrix, the decay and this sample's filtering.
        lines.read (offsets, w0, w1, w2, w3, o);

        alignas (16) float y[numLines];

        // Asked per sample, so a change of matrix takes effect within a block and without a fade.
        if (densityParameter->getValue())
            FdnMatrices::applyHadamard (o, y);
        else
            FdnMatrices::applyNormal (o, y);

        // Below the crossover the loop decays with gL, above it with gH.
        const auto gL = lowDecayGain.getNextValue();

        alignas (16) float low[numLines];
        std::copy (y, y + numLines, low);
        crossoverState.processFirstOrder (crossoverFilter, low);

        // Then the diffused input, spread once more, joins.
        alignas (16) float u[numLines];
        FdnMatrices::applyHadamard (frames + s * numLines, u);

#if QUENTA_FDN_SSE
        // gH * y + (gL - gH) * low equals gL where low matches y and gH where low vanishes. With
        // gH = 0.5 and gL = 0.8, low content is scaled by 0.8 and high content by 0.5.
        const auto vH = _mm_set1_ps (gH), vLH = _mm_set1_ps (gL - gH);

        for (int k = 0; k < numLines; k += 4)
        {
            // u already holds the spread input, so the decayed feedback is added to it rather than
            // stored over it.
            const auto decayed = _mm_add_ps (_mm_mul_ps (vH, _mm_load_ps (y + k)), _mm_mul_ps (vLH, _mm_load_ps (low + k)));
            _mm_store_ps (u + k, _mm_add_ps (decayed, _mm_load_ps (u + k)));
        }
#else
        for (int k = 0; k < numLines; ++k)
            u[k] = (gH * y[k] + (gL - gH) * low[k]) + u[k];
#endif

        // Only lines 0 and 1 pass the damping filters; all lines pass the bell.
        lowDampState.processFirstOrder (lowDampFilter, u);
        highDampState.processFirstOrder (highDampFilter, u);
        bellState.processSecondOrder (bellFilter, u);

        // The filters sit inside the loop, so their effect builds up with every pass. New input is
        // stored here after this sample's read and is heard only once a head reaches it.
        lines.write (u);

        // Blends with what the wet block already holds: m = 0 keeps that unchanged, m = 1 replaces
        // it with the line's output.
        for (int c = 0; c < n; ++c)
            wetChannels[c][start + s] = (SampleType) ((1.0f - m) * (float) wetChannels[c][start + s] + m * o[firstOutputLine + c]);
    }
}

// The member bodies live in this source file, so another sample type needs an instantiation of its
// own here.
template class FdnLateReverb<float>;
