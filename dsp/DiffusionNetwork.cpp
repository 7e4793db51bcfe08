#include "dsp/DiffusionNetwork.h"

#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"

#include <cmath>

// The first ten factors shape the lines' delays; the last six are chosen in the same band
// (0.95 .. 1.06, which the stage capacities allow) and differ from the others.
const std::array<float, DiffusionNetwork::numLines> DiffusionNetwork::lineFactors {
    1.02f, 0.98f, 1.01f, 0.95f, 1.04f, 0.99f, 1.03f, 0.96f, 1.06f, 0.97f,
    1.005f, 0.965f, 1.025f, 0.955f, 1.045f, 0.985f
};

int DiffusionNetwork::stageCapacity (int stage) noexcept
{
    const auto prime = (float) stagePrimes[(size_t) stage];
    return (int) std::ceil (std::pow (prime, 1.696f) * 384000.0f / 44100.0f * 1.05f);
}

DiffusionNetwork::DiffusionNetwork (ppf::Bundle& bundle)
{
    for (int k = 0; k < numStages; ++k)
        stages[(size_t) k].assign ((size_t) numLines, DiffusionDelayLine (stageCapacity (k)));

    sizeParameter = bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::size);
    diffusionParameter = bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::diffusion);
    lowDampFreqParameter = bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::lowDampFreqInHz);
    highDampFreqParameter = bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::highDampFreqInHz);

    jassert (sizeParameter != nullptr && diffusionParameter != nullptr
             && lowDampFreqParameter != nullptr && highDampFreqParameter != nullptr);
}

void DiffusionNetwork::prepare (float internalSampleRate)
{
    sampleRate = internalSampleRate;

    highDampFreq.reset ((double) sampleRate, 0.05);
    lowDampFreq.reset ((double) sampleRate, 0.05);
    allpassGain.reset ((double) sampleRate, 0.05);

    lowDampFilter.prepare (numLines, 0.0f);
    highDampFilter.prepare (numLines, 0.0f);

    updateDamping (true);
    updateDelays (true);
    clear();

    // The gains start at the current "diffusion" rather than waiting for it to move.
    allpassGain.setCurrentAndTargetValue (diffusionParameter->getValue() * 0.5f);
    setAllpassGains (allpassGain.getTargetValue());
}

void DiffusionNetwork::updateDamping (bool force) noexcept
{
    highDampFreq.setTargetValue (highDampFreqParameter->getValue());

    if (force || highDampFreq.isSmoothing())
        FilterDesign::setFirstOrderLowPass (highDampFilter, FilterDesign::prewarp (highDampFreq.getNextValue(), sampleRate));

    lowDampFreq.setTargetValue (lowDampFreqParameter->getValue());

    if (force || lowDampFreq.isSmoothing())
        FilterDesign::setFirstOrderHighPass (lowDampFilter, FilterDesign::prewarp (lowDampFreq.getNextValue(), sampleRate));
}

void DiffusionNetwork::updateDelays (bool force) noexcept
{
    const auto z = sizeParameter->getValue();

    if (! force && z == lastSize)
        return;

    lastSize = z;

    const auto s = 1.0f + 0.6f * z;

    for (int j = 0; j < numLines; ++j)
    {
        const auto factor = lineFactors[(size_t) j];

        for (int k = 0; k < numStages; ++k)
        {
            // Even stages lengthen with a factor above 1, odd stages shorten.
            const auto exponent = (k % 2 == 0) ? s * factor : s / factor;
            auto& line = stages[(size_t) k][(size_t) j];
            const auto samples = std::pow ((float) stagePrimes[(size_t) k], exponent) * sampleRate / 44100.0f;
            const auto limited = samples > 0.0f ? std::fmin (samples, (float) line.capacity) : 0.0f;
            line.setDelay ((int) std::nearbyint (limited));
        }
    }
}

void DiffusionNetwork::updateAllpassGainTarget() noexcept
{
    allpassGain.setTargetValue (diffusionParameter->getValue() * 0.5f);
}

void DiffusionNetwork::updateAllpassGains() noexcept
{
    if (allpassGain.isSmoothing())
        setAllpassGains (allpassGain.getNextValue());
}

void DiffusionNetwork::setAllpassGains (float gain) noexcept
{
    for (int k = 0; k < numStages; ++k)
    {
        // Stage 3 always diffuses with 0.5.
        const auto stageGain = k == 3 ? 0.5f : gain;

        for (auto& line : stages[(size_t) k])
            line.gain = stageGain;
    }
}

void DiffusionNetwork::clear() noexcept
{
    for (auto& stage : stages)
        for (auto& line : stage)
            line.clear();
}

void DiffusionNetwork::process (const float* in, float* out) noexcept
{
    float w[numLines];

    for (int j = 0; j < numLines; ++j)
        w[j] = highDampFilter.processFirstOrder (lowDampFilter.processFirstOrder (in[j], j), j);

    // Stage by stage over the independent lines: the same arithmetic as line by line.
    for (auto& stage : stages)
        for (int j = 0; j < numLines; ++j)
            w[j] = stage[(size_t) j].processAllpass (w[j]);

    for (int j = 0; j < numLines; ++j)
        out[j] = w[j];
}
