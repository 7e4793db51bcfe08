/*
 * Filters the wet signal through low cut, low shelf and high shelf, then blends it into the dry
 * signal held in io. Parameter callbacks only store values in atomic targets; process hands these
 * to the smoothers once per block and advances the smoothers per sample, redesigning a filter only
 * while one of its values is moving. The table parameterRows ties each parameter ID to its
 * pointer, its target and an optional conversion. prepare must come before process, because it
 * sets the sample rate and gives the filters their channels.
 */
#include "dsp/OutputEqAndMix.h"

#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"

#include <cmath>

namespace
{
// dB to gain; -100 dB and NaN give silence.
float wetLevelToGain (float decibels) noexcept
{
    // The exponent is decibels / 20: 0 dB gives 1, -20 dB gives 0.1.
    return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}
} // namespace

// A null last entry stores the value unconverted. The wet level is converted here, so its smoother
// ramps a gain and not decibels. A new parameter needs a row here as well as its own line in
// applyParameterTargets and an entry in the smoother list of prepare.
const std::array<OutputEqAndMix::ParameterRow, 7> OutputEqAndMix::parameterRows { {
    { ParameterIDs::lowEQGainInDecibels, &OutputEqAndMix::lowEqGainParameter, &Targets::lowEqGain, nullptr },
    { ParameterIDs::lowEQFreqInHz, &OutputEqAndMix::lowEqFreqParameter, &Targets::lowEqFreq, nullptr },
    { ParameterIDs::highEQGainInDecibels, &OutputEqAndMix::highEqGainParameter, &Targets::highEqGain, nullptr },
    { ParameterIDs::highEQFreqInHz, &OutputEqAndMix::highEqFreqParameter, &Targets::highEqFreq, nullptr },
    { ParameterIDs::lowCutFreqInHz, &OutputEqAndMix::lowCutFreqParameter, &Targets::lowCutFreq, nullptr },
    { ParameterIDs::wetLevel, &OutputEqAndMix::wetLevelParameter, &Targets::wetGain, wetLevelToGain },
    { ParameterIDs::mix, &OutputEqAndMix::mixParameter, &Targets::mixAmount, nullptr },
} };

OutputEqAndMix::OutputEqAndMix (ppf::Bundle& bundle)
{
    for (const auto& row : parameterRows)
    {
        this->*row.parameter = bundle.getParameterAs<ppf::ParameterFloat> (row.id);
        jassert (this->*row.parameter != nullptr);
    }

    // A separate pass, so that every parameter pointer is set before the first listener is
    // registered. The bundle must hold all seven parameters, as the pointers are used here without
    // a further check.
    for (const auto& row : parameterRows)
        (this->*row.parameter)->addListener (this);

    // The ramps are still 0 samples long, so the smoothers start at the parameters' values.
    applyParameterTargets();
}

OutputEqAndMix::~OutputEqAndMix()
{
    // The parameters must still exist at this point, since they are reached through the pointers
    // fetched in the constructor.
    for (const auto& row : parameterRows)
        (this->*row.parameter)->removeListener (this);
}

// Leaves the smoothers alone, so a change takes effect at the next applyParameterTargets. Relaxed
// order is enough because each target is a single value that stands by itself. An unknown ID is
// ignored.
void OutputEqAndMix::parameterChanged (juce::StringRef paramID, float value)
{
    for (const auto& row : parameterRows)
    {
        if (paramID == row.id)
        {
            (targets.*row.target).store (row.toTarget != nullptr ? row.toTarget (value) : value, std::memory_order_relaxed);
            return;
        }
    }
}

void OutputEqAndMix::applyParameterTargets() noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;

    lowEqGain.setTargetValue (targets.lowEqGain.load (relaxed));
    lowEqFreq.setTargetValue (targets.lowEqFreq.load (relaxed));
    highEqGain.setTargetValue (targets.highEqGain.load (relaxed));
    highEqFreq.setTargetValue (targets.highEqFreq.load (relaxed));
    lowCutFreq.setTargetValue (targets.lowCutFreq.load (relaxed));
    wetGain.setTargetValue (targets.wetGain.load (relaxed));
    mixAmount.setTargetValue (targets.mixAmount.load (relaxed));
}

void OutputEqAndMix::prepare (double newSampleRate)
{
    // A rate that is not a positive number would give no usable coefficients.
    if (! (newSampleRate > 0.0))
    {
        jassertfalse;
        return;
    }

    sampleRate = (float) newSampleRate;

    // The newest targets go in before the smoothers are reset for the new rate, so the
    // coefficients below are not designed from outdated settings.
    applyParameterTargets();

    for (auto* smoother : { &lowEqGain, &lowEqFreq, &highEqGain, &highEqFreq, &lowCutFreq, &wetGain, &mixAmount })
        smoother->reset (newSampleRate, 0.1);

    for (auto* filter : { &lowCutFilter, &lowShelfFilter, &highShelfFilter })
        filter->prepare (maxChannels, 0.0f);

    // Forced, because the sample rate may have changed while no smoother is moving, and the
    // coefficients depend on both.
    updateCoefficients (true);
}

void OutputEqAndMix::updateCoefficients (bool force) noexcept
{
    // Both smoothers advance together even if just one is moving. The test comes before the step,
    // so the step that ends a ramp still gets its design; after that the coefficients stay as they
    // are.
    if (force || lowEqGain.isSmoothing() || lowEqFreq.isSmoothing())
    {
        const auto gain = lowEqGain.getNextValue();
        const auto frequency = lowEqFreq.getNextValue();
        FilterDesign::setLowShelf (lowShelfFilter, gain, frequency, sampleRate);
    }

    if (force || highEqGain.isSmoothing() || highEqFreq.isSmoothing())
    {
        const auto gain = highEqGain.getNextValue();
        const auto frequency = highEqFreq.getNextValue();
        FilterDesign::setHighShelf (highShelfFilter, gain, frequency, sampleRate);
    }

    if (force || lowCutFreq.isSmoothing())
        FilterDesign::setLowCut (lowCutFilter, lowCutFreq.getNextValue(), sampleRate);
}

void OutputEqAndMix::clearFilterStates() noexcept
{
    for (auto* filter : { &lowCutFilter, &lowShelfFilter, &highShelfFilter })
        filter->resetState();
}

void OutputEqAndMix::process (const juce::dsp::AudioBlock<float>& io, const juce::dsp::AudioBlock<const float>& wet) noexcept
{
    applyParameterTargets();

    // The filter's channel count bounds the state index used below. It is 0 until prepare has run,
    // and io then stays unchanged.
    const auto numChannels = juce::jmin (maxChannels, (int) io.getNumChannels(), (int) wet.getNumChannels(),
                                         lowCutFilter.numChannels);
    const auto numSamples = (int) juce::jmin (io.getNumSamples(), wet.getNumSamples());

    // Samples form the outer loop so that all channels of a frame share the same coefficients and
    // mix values, and each smoother advances once per frame, not once per channel.
    for (int s = 0; s < numSamples; ++s)
    {
        updateCoefficients (false);

        const auto m = mixAmount.getNextValue();
        const auto w = wetGain.getNextValue();
        // The wet path carries a fixed +12 dB (4) that "wetLevel" and "mix" scale: at 0 dB and
        // full mix the wet signal plays 12 dB above the level the stages leave it at.
        const auto k = m * 4.0f * w;

        for (int c = 0; c < numChannels; ++c)
        {
            // The filters run even at a mix of 0, which keeps their states following the wet
            // signal for when the mix comes up again.
            auto y = lowCutFilter.processSecondOrder (wet.getSample (c, s), c);
            y = lowShelfFilter.processFirstOrder (y, c);
            y = highShelfFilter.processFirstOrder (y, c);

            // io still holds the dry sample here and is overwritten in place. With m = 0.25 and w
            // = 0.5, k is 0.5 and the output is 0.75 * dry + 0.5 * y.
            auto* out = io.getChannelPointer ((size_t) c) + s;
            *out = (1.0f - m) * *out + k * y;
        }
    }
}
