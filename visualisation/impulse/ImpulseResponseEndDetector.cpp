/*
 * Measures each block's peak and adds up unbroken silence once the response has been loud enough;
 * reset has to run before each new rendering, or the old start flag and silence count carry over.
 */
#include "visualisation/impulse/ImpulseResponseEndDetector.h"

#include <cmath>

void ImpulseResponseEndDetector::reset (double sampleRate) noexcept
{
    started = false;
    silentFor = 0.0f;
    secondsPerSample = (float) (1.0 / sampleRate);
}

float ImpulseResponseEndDetector::peakLevelDb (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    float peak = 0.0f;

    for (size_t c = 0; c < block.getNumChannels(); ++c)
    {
        const auto* samples = block.getChannelPointer (c);

        for (size_t s = 0; s < block.getNumSamples(); ++s)
            peak = std::fmax (peak, std::abs (samples[s]));
    }

    return peak > 0.0f ? std::fmax (-240.0f, 20.0f * std::log10 (peak)) : -240.0f;
}

bool ImpulseResponseEndDetector::update (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    const auto level = peakLevelDb (block);

    if (level >= startLevelDb)
        started = true;
    else if (! started)
        return false;

    if (level > silenceLevelDb)
    {
        silentFor = 0.0f;
        return false;
    }

    // Counts whole blocks: 512 samples at 44100 Hz are 11.6 ms, so the end comes with the 26th
    // silent block in a row.
    silentFor += (float) block.getNumSamples() * secondsPerSample;
    return silentFor >= silenceSeconds;
}
