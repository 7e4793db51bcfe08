#pragma once

#include "foundation/ppf/ParameterFloat.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace ppf
{
class Bundle;
}

// What both diffusers (the late reverb's network and the early reflections') follow: "size",
// "diffusion" and the two damping frequencies, and how their damping smoothers start.
struct DiffusionParameters
{
    explicit DiffusionParameters (ppf::Bundle& bundle);

    // 50 ms ramps at the rate for the damping frequencies and the allpass gain. The damping starts
    // at the current frequencies rather than sweeping up from 0 Hz (a low-pass at 0 Hz would muffle
    // the first 50 ms, an impulse response's start above all).
    void startSmoothers (float sampleRate, juce::LinearSmoothedValue<float>& highDampFreq,
                         juce::LinearSmoothedValue<float>& lowDampFreq,
                         juce::LinearSmoothedValue<float>& allpassGain) const;

    ppf::ParameterFloat* size = nullptr;
    ppf::ParameterFloat* diffusion = nullptr;
    ppf::ParameterFloat* lowDampFreq = nullptr;
    ppf::ParameterFloat* highDampFreq = nullptr;
};
