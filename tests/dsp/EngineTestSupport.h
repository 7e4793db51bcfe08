#pragma once

#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"
#include "foundation/ParameterDefinitions.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace engine_test
{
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

// Energy decay curve (Schroeder backward integration) of the summed energy of the channels, in dB
// relative to the total.
inline std::vector<double> schroederDecay (const juce::AudioBuffer<float>& response)
{
    const auto n = response.getNumSamples();
    std::vector<double> curve ((size_t) n);
    double sum = 0.0;

    for (int s = n; --s >= 0;)
    {
        for (int c = 0; c < response.getNumChannels(); ++c)
            sum += (double) response.getSample (c, s) * response.getSample (c, s);

        curve[(size_t) s] = sum;
    }

    const auto total = curve.empty() ? 1.0 : juce::jmax (curve[0], 1.0e-300);

    for (auto& v : curve)
        v = 10.0 * std::log10 (juce::jmax (v / total, 1.0e-300));

    return curve;
}

// Seconds to decay by 60 dB, from a least-squares line through the curve between fromDb and toDb.
inline double decayTime (const std::vector<double>& curve, double sampleRate, double fromDb, double toDb)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;

    for (size_t s = 0; s < curve.size(); ++s)
    {
        if (curve[s] > fromDb || curve[s] < toDb)
            continue;

        const auto x = (double) s / sampleRate;
        sx += x;
        sy += curve[s];
        sxx += x * x;
        sxy += x * curve[s];
        ++count;
    }

    if (count < 2)
        return 0.0;

    const auto slope = (count * sxy - sx * sy) / (count * sxx - sx * sx); // dB per second
    return -60.0 / slope;
}

// T30: twice the time (seconds) the decay curve takes from -5 to -35 dB.
inline double t30 (const std::vector<double>& curve, double sampleRate) { return decayTime (curve, sampleRate, -5.0, -35.0); }

inline bool allFiniteAndNormal (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        for (int s = 0; s < buffer.getNumSamples(); ++s)
        {
            const auto v = buffer.getSample (c, s);

            if (! std::isfinite (v) || (v != 0.0f && std::abs (v) < std::numeric_limits<float>::min()))
                return false;
        }
    }

    return true;
}

inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}
} // namespace engine_test
