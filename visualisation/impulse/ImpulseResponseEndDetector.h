#pragma once

#include <juce_dsp/juce_dsp.h>

// Tells when a rendered impulse response has died away: 0.3 s after its level stayed at or
// below -120 dB, once it had reached -80 dB. A response that never started never ends here.
class ImpulseResponseEndDetector
{
public:
    static constexpr float startLevelDb = -80.0f;
    static constexpr float silenceLevelDb = -120.0f;
    static constexpr float silenceSeconds = 0.3f;

    void reset (double sampleRate) noexcept;

    // The block's peak level decides; true once the response has ended.
    bool update (const juce::dsp::AudioBlock<const float>& block) noexcept;

    // Peak of all channels in decibels, at least -240 dB.
    static float peakLevelDb (const juce::dsp::AudioBlock<const float>& block) noexcept;

    bool hasStarted() const noexcept { return started; }

private:
    bool started = false;
    float silentFor = 0.0f;
    float secondsPerSample = 1.0f / 44100.0f;
};
