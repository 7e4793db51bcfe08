#pragma once

#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"
#include "foundation/ParameterDefinitions.h"
#include "tests/support/AudioMeasures.h"

#include <juce_dsp/juce_dsp.h>

namespace engine_test
{
using namespace audio_measures; // the engine tests measure with these

// A bundle with the reverb's real parameters, none automatable (as the renderer's).
struct ReverbBundle
{
    ReverbBundle() : bundle (createParameterDefinitions (true)) {}

    ppf::ParameterFloat& operator[] (const juce::String& id)
    {
        auto* parameter = bundle.getParameterAs<ppf::ParameterFloat> (id);
        jassert (parameter != nullptr);
        return *parameter;
    }

    void set (const juce::String& id, float value) { (*this)[id].setValue (value); }

    void setDensity (bool high) { bundle.getParameterAs<ppf::ParameterBool> (ParameterIDs::density)->setValue (high); }

    ppf::Bundle bundle;
};

inline juce::dsp::ProcessSpec specFor (double rate, int blockSize, int channels)
{
    return { rate, (juce::uint32) blockSize, (juce::uint32) channels };
}

} // namespace engine_test
