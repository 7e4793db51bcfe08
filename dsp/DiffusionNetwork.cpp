#include "dsp/DiffusionNetwork.h"

#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"

#include <algorithm>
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

DiffusionNetwork::Stage::Stage (int lineCapacity)
    : capacity (lineCapacity),
      buffer ((size_t) (numLines * lineCapacity), 0.0f)
{
    delay.fill (capacity);
}

DiffusionNetwork::DiffusionNetwork (ppf::Bundle& bundle)
{
    stages.reserve ((size_t) numStages);

    for (int k = 0; k < numStages; ++k)
        stages.emplace_back (stageCapacity (k));

    crossfade.reset (100);
    crossfade.setCurrentAndTargetValue (0.0f);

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

    // The damping starts at the current frequencies rather than sweeping up from 0 Hz (which
    // would muffle the first 50 ms, an impulse response's start above all).
    highDampFreq.setCurrentAndTargetValue (highDampFreqParameter->getValue());
    lowDampFreq.setCurrentAndTargetValue (lowDampFreqParameter->getValue());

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

    for (int k = 0; k < numStages; ++k)
    {
        auto& stage = stages[(size_t) k];
        const auto prime = (float) stagePrimes[(size_t) k];

        for (int j = 0; j < numLines; ++j)
        {
            // Even stages lengthen with a factor above 1, odd stages shorten.
            const auto factor = lineFactors[(size_t) j];
            const auto exponent = (k % 2 == 0) ? s * factor : s / factor;
            const auto samples = std::pow (prime, exponent) * sampleRate / 44100.0f;
            const auto limited = samples > 0.0f ? std::fmin (samples, (float) stage.capacity) : 0.0f;
            stage.delay[(size_t) j] = (int) std::nearbyint (limited);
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
        stages[(size_t) k].gain = k == 3 ? 0.5f : gain; // stage 3 always diffuses with 0.5
}

void DiffusionNetwork::clear() noexcept
{
    for (auto& stage : stages)
        std::fill (stage.buffer.begin(), stage.buffer.end(), 0.0f);
}

void DiffusionNetwork::resetFilterStates() noexcept
{
    lowDampFilter.resetState();
    highDampFilter.resetState();
}

void DiffusionNetwork::process (const float* in, float* out) noexcept
{
    float w[numLines];
    std::copy (in, in + numLines, w);
    lowDampFilter.processFirstOrder (w, numLines);
    highDampFilter.processFirstOrder (w, numLines);

    // The shared step of every line's read: the counter, the crossfade and the switch point.
    ++counter;
    const auto x = crossfade.getNextValue();
    bool switchHeads = false;
    bool fadeToB = false;

    if (counter >= period)
    {
        counter = 0;
    }
    else if (counter == switchPoint)
    {
        switchHeads = true;
        fadeToB = crossfade.getTargetValue() == 0.0f;
        crossfade.setTargetValue (fadeToB ? 1.0f : 0.0f);
    }

    const auto weightA = 1.0f - x;

    // Outside the crossfades only one head is audible: x is exactly 0 (heads A) or 1 (heads B).
    const auto bothHeads = crossfade.isSmoothing() || (x != 0.0f && x != 1.0f);
    const auto onlyB = ! bothHeads && x == 1.0f;

    // Stage by stage over the independent lines: the same arithmetic as line by line.
    for (auto& stage : stages)
    {
        const auto capacity = stage.capacity;
        const auto writeIndex = stage.writeIndex;
        const auto g = stage.gain;
        auto* buffer = stage.buffer.data();

        if (bothHeads)
        {
            for (int j = 0; j < numLines; ++j)
            {
                auto* line = buffer + j * capacity;
                auto headA = writeIndex - stage.offsetA[(size_t) j];
                auto headB = writeIndex - stage.offsetB[(size_t) j];
                headA += headA < 0 ? capacity : 0;
                headB += headB < 0 ? capacity : 0;

                const auto d = weightA * line[headA] + x * line[headB];
                const auto v = w[j] + g * d;
                line[writeIndex] = v;
                w[j] = d - g * v;
            }
        }
        else
        {
            const auto* offsets = onlyB ? stage.offsetB.data() : stage.offsetA.data();

            for (int j = 0; j < numLines; ++j)
            {
                auto* line = buffer + j * capacity;
                auto head = writeIndex - offsets[j];
                head += head < 0 ? capacity : 0;

                const auto d = line[head];
                const auto v = w[j] + g * d;
                line[writeIndex] = v;
                w[j] = d - g * v;
            }
        }

        if (switchHeads)
        {
            // The head being faded in is placed at the line's new delay behind this sample's write
            // position; from the next sample on it reads delay + 1 samples behind.
            auto& offsets = fadeToB ? stage.offsetB : stage.offsetA;

            for (int j = 0; j < numLines; ++j)
            {
                const auto distance = stage.delay[(size_t) j] + 1;
                offsets[(size_t) j] = distance >= capacity ? distance - capacity : distance;
            }
        }

        stage.writeIndex = writeIndex + 1 >= capacity ? 0 : writeIndex + 1;
    }

    for (int j = 0; j < numLines; ++j)
        out[j] = w[j];
}
