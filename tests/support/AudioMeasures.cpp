/*
 * Computes figures for rendered audio that tests can compare with limits. Most reverb measures
 * start from the backward-integrated decay curve: it is built once, searched for the times at
 * which it passes certain levels, and fitted with a straight line between them. Tone measures
 * filter a copy of the response and compare energies, while the spectral one uses a windowed FFT.
 * The functions keep no state between calls, and ratios are floored at 1e-300 before a logarithm
 * so that silence gives a very low finite level.
 */
#include "tests/support/AudioMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace audio_measures
{
std::vector<double> schroederDecay (const juce::AudioBuffer<float>& response)
{
    std::vector<double> curve ((size_t) response.getNumSamples());
    double sum = 0.0;

    // Runs from the end so that each entry holds the energy still to come from that sample on. Two
    // samples of 1 give sums 2 and 1, thus 0 dB and about -3 dB.
    for (auto s = response.getNumSamples(); --s >= 0;)
    {
        for (int c = 0; c < response.getNumChannels(); ++c)
            sum += juce::square ((double) response.getSample (c, s));

        curve[(size_t) s] = sum;
    }

    // A silent response would otherwise divide by zero. With the floors here and below, its curve
    // is -3000 dB throughout.
    const auto total = juce::jmax (curve.empty() ? 0.0 : curve.front(), 1.0e-300);

    for (auto& v : curve)
        v = 10.0 * std::log10 (juce::jmax (v / total, 1.0e-300));

    return curve;
}

double decayTime (const std::vector<double>& curve, double sampleRate, double fromDb, double toDb)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;

    for (size_t s = 0; s < curve.size(); ++s)
    {
        // Only points between the two levels enter the fit, which leaves out the direct sound at
        // the top and the truncated tail at the bottom.
        if (curve[s] > fromDb || curve[s] < toDb)
            continue;

        const auto x = (double) s / sampleRate;
        sx += x;
        sy += curve[s];
        sxx += x * x;
        sxy += x * curve[s];
        ++count;
    }

    // A line needs two points; with fewer, the denominator of the slope would be zero. The 0
    // stands for no result.
    if (count < 2)
        return 0.0;

    const auto slope = (count * sxy - sx * sy) / (count * sxx - sx * sx); // dB per second
    // The slope is negative for a decay: -20 dB per second gives 3 seconds for 60 dB.
    return -60.0 / slope;
}

double t30 (const std::vector<double>& curve, double sampleRate) { return decayTime (curve, sampleRate, -5.0, -35.0); }

double timeToReach (const std::vector<double>& curve, double sampleRate, double level)
{
    for (size_t s = 0; s < curve.size(); ++s)
        if (curve[s] <= level)
            return (double) s / sampleRate;

    return (double) curve.size() / sampleRate;
}

double reverbTime (const juce::AudioBuffer<float>& response, double sampleRate)
{
    const auto curve = schroederDecay (response);
    // For a 2 s render this is 1.4 s. If the curve passes -35 dB at 1.5 s but -25 dB at 1.0 s, the
    // shorter range is used. A level never reached yields the full length, which is always beyond
    // this limit.
    const auto usable = 0.7 * (double) curve.size() / sampleRate;

    if (timeToReach (curve, sampleRate, -35.0) < usable)
        return decayTime (curve, sampleRate, -5.0, -35.0);

    if (timeToReach (curve, sampleRate, -25.0) < usable)
        return decayTime (curve, sampleRate, -5.0, -25.0);

    return 0.0;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int s = 0; s < buffer.getNumSamples(); ++s)
            if (! std::isfinite (buffer.getSample (c, s)))
                return false;

    return true;
}

bool allFiniteAndNormal (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        for (int s = 0; s < buffer.getNumSamples(); ++s)
        {
            const auto v = buffer.getSample (c, s);

            // For float, min() is the smallest positive normal number, so zero needs its own
            // exception.
            if (! std::isfinite (v) || (v != 0.0f && std::abs (v) < std::numeric_limits<float>::min()))
                return false;
        }
    }

    return true;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

juce::AudioBuffer<float> filtered (const juce::AudioBuffer<float>& input, std::initializer_list<Coefficients::Ptr> stages)
{
    juce::AudioBuffer<float> output (input);

    for (const auto& coefficients : stages)
    {
        for (int c = 0; c < output.getNumChannels(); ++c)
        {
            // A new filter for every channel and stage, so no state passes from one channel to the
            // next.
            juce::dsp::IIR::Filter<float> filter (coefficients);
            auto* samples = output.getWritePointer (c);

            for (int s = 0; s < output.getNumSamples(); ++s)
                samples[s] = filter.processSample (samples[s]);
        }
    }

    return output;
}

juce::AudioBuffer<float> lowBand (const juce::AudioBuffer<float>& response, double sampleRate)
{
    // Two second-order stages in a row give 24 dB per octave, and about -6 dB at 150 Hz itself.
    return filtered (response, { Coefficients::makeLowPass (sampleRate, 150.0f), Coefficients::makeLowPass (sampleRate, 150.0f) });
}

juce::AudioBuffer<float> midBand (const juce::AudioBuffer<float>& response, double sampleRate)
{
    return filtered (response, { Coefficients::makeHighPass (sampleRate, 500.0f), Coefficients::makeHighPass (sampleRate, 500.0f),
                                 Coefficients::makeLowPass (sampleRate, 2000.0f), Coefficients::makeLowPass (sampleRate, 2000.0f) });
}

int sampleAt (const juce::AudioBuffer<float>& buffer, double sampleRate, double seconds)
{
    return (int) juce::jlimit (0.0, (double) buffer.getNumSamples(), seconds * sampleRate);
}

double energy (const juce::AudioBuffer<float>& buffer, double sampleRate, double fromSeconds, double toSeconds)
{
    const auto from = sampleAt (buffer, sampleRate, fromSeconds);
    // An end before the start becomes an empty range with energy 0. The default end of 1e9 seconds
    // is clamped to the end of the buffer.
    const auto to = juce::jmax (from, sampleAt (buffer, sampleRate, toSeconds));
    double sum = 0.0;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int s = from; s < to; ++s)
            sum += juce::square ((double) buffer.getSample (c, s));

    return sum;
}

// Meant for energy ratios, hence the factor 10: 0.01 gives -20 dB, and 0 gives -3000 dB instead of
// minus infinity.
double decibels (double ratio) { return 10.0 * std::log10 (juce::jmax (ratio, 1.0e-300)); }

double brightness (const juce::AudioBuffer<float>& response, double sampleRate)
{
    const auto highs = filtered (response, { Coefficients::makeHighPass (sampleRate, 4000.0f), Coefficients::makeHighPass (sampleRate, 4000.0f) });
    const auto lows = filtered (response, { Coefficients::makeLowPass (sampleRate, 1000.0f), Coefficients::makeLowPass (sampleRate, 1000.0f) });
    return decibels (energy (highs, sampleRate, 0.05) / energy (lows, sampleRate, 0.05));
}

double echoDensity (const juce::AudioBuffer<float>& response, double sampleRate, double fromSeconds, double toSeconds)
{
    // At 48 kHz a window is 960 samples and the hop 480. A window that would pass the end of the
    // range or the buffer is dropped.
    const auto window = (int) (0.02 * sampleRate);
    const auto* samples = response.getReadPointer (0);
    double sum = 0.0;
    int windows = 0;

    for (auto start = (int) (fromSeconds * sampleRate);
         start + window <= juce::jmin (response.getNumSamples(), (int) (toSeconds * sampleRate));
         start += window / 2)
    {
        double power = 0.0;

        for (int s = start; s < start + window; ++s)
            power += juce::square ((double) samples[s]);

        const auto deviation = std::sqrt (power / window);
        int outside = 0;

        // The comparison is strict, so a silent window, whose deviation is 0, counts no samples
        // and lowers the average. A single impulse in 960 samples gives 1 / 960 / 0.3173, about
        // 0.003.
        for (int s = start; s < start + window; ++s)
            outside += std::abs ((double) samples[s]) > deviation ? 1 : 0;

        sum += (double) outside / window / std::erfc (1.0 / std::sqrt (2.0));
        ++windows;
    }

    return windows > 0 ? sum / windows : 0.0;
}

double envelopeRoughness (const juce::AudioBuffer<float>& response, double sampleRate)
{
    const auto curve = schroederDecay (response);
    const auto from = timeToReach (curve, sampleRate, -5.0), to = timeToReach (curve, sampleRate, -35.0);
    const auto frame = 0.01;
    std::vector<std::pair<double, double>> points;

    for (auto t = from; t + frame <= to; t += frame)
        points.emplace_back (t, decibels (energy (response, sampleRate, t, t + frame)));

    // Two points always lie exactly on a line, so a residual means something only from three on.
    if (points.size() < 3)
        return 0.0;

    double sx = 0, sy = 0, sxx = 0, sxy = 0;

    for (const auto& [x, y] : points)
    {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }

    const auto n = (double) points.size();
    const auto slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    // The offset takes up the absolute level, so a louder response with the same shape gives the
    // same roughness.
    const auto offset = (sy - slope * sx) / n;
    double residual = 0.0;

    for (const auto& [x, y] : points)
        residual += juce::square (y - (offset + slope * x));

    return std::sqrt (residual / n);
}

double spectralSpread (const juce::AudioBuffer<float>& response, double sampleRate, float sineHz, double fromSeconds)
{
    constexpr int order = 16;
    // 65536 samples are about 1.37 s at 48 kHz, with bins 0.73 Hz apart. The Hann main lobe of a
    // steady sine reaches two bins to each side, about 1.5 Hz, and so stays within the 2 Hz limit
    // below.
    constexpr int size = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window ((size_t) size, juce::dsp::WindowingFunction<float>::hann, false);

    // JUCE's transform works in place and needs twice the FFT size.
    std::vector<float> data ((size_t) size * 2, 0.0f);
    const auto start = (int) (fromSeconds * sampleRate);

    if (start + size > response.getNumSamples())
    {
        // This marks the test as failed but does not stop it, so a value must still be returned.
        ADD_FAILURE() << "the render is too short for the analysis";
        return 0.0;
    }

    std::copy (response.getReadPointer (0, start), response.getReadPointer (0, start) + size, data.begin());
    window.multiplyWithWindowingTable (data.data(), (size_t) size);
    fft.performFrequencyOnlyForwardTransform (data.data());

    const auto binHz = sampleRate / size;
    double near = 0.0, away = 0.0;

    for (int bin = 1; bin < size / 2; ++bin)
    {
        const auto offset = std::abs (bin * binHz - sineHz);

        // Energy further off than 50 Hz counts on neither side, so unrelated noise does not change
        // the share.
        if (offset > 50.0)
            continue;

        (offset <= 2.0 ? near : away) += juce::square ((double) data[(size_t) bin]);
    }

    // At most 0 dB; 1 % of the energy away from the sine gives -20 dB.
    return decibels (away / (near + away));
}

// Needs at least two channels. Opposite signals give -1, and silence gives 0 because of the floor
// under the root.
double channelCorrelation (const juce::AudioBuffer<float>& response)
{
    double lr = 0.0, ll = 0.0, rr = 0.0;

    for (int s = 0; s < response.getNumSamples(); ++s)
    {
        const double l = response.getSample (0, s), r = response.getSample (1, s);
        lr += l * r;
        ll += l * l;
        rr += r * r;
    }

    return lr / std::sqrt (juce::jmax (ll * rr, 1.0e-300));
}

double loudestWindow (const juce::AudioBuffer<float>& response, double sampleRate)
{
    double loudest = 0.0;

    // Windows overlap by half, so a short burst split by one window's edge falls into the next one
    // whole. A response shorter than 100 ms has no window and gives 0.
    for (double t = 0.0; t + 0.1 <= response.getNumSamples() / sampleRate; t += 0.05)
        loudest = juce::jmax (loudest, energy (response, sampleRate, t, t + 0.1));

    return loudest;
}
} // namespace audio_measures
