#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <initializer_list>
#include <vector>

// What the tests measure in rendered audio: decay curves and times, energies, spectra, density.
// Times are in seconds, levels in dB; sampleRate is the audio's.
namespace audio_measures
{
using Coefficients = juce::dsp::IIR::Coefficients<float>;

// Energy decay curve (Schroeder backward integration) of the summed energy of the channels, in dB
// relative to the total.
std::vector<double> schroederDecay (const juce::AudioBuffer<float>& response);

// Seconds to decay by 60 dB, from a least-squares line through the curve between fromDb and toDb.
double decayTime (const std::vector<double>& curve, double sampleRate, double fromDb, double toDb);

// T30: twice the time the decay curve takes from -5 to -35 dB.
double t30 (const std::vector<double>& curve, double sampleRate);

// The first time the curve is at or below level; the curve's length when never.
double timeToReach (const std::vector<double>& curve, double sampleRate, double level);

// T30 where the curve passes -35 dB in the first 70 % of the render (so the truncation of the
// integral bends it by a fraction of a dB), else T20 under the same condition, else 0.
double reverbTime (const juce::AudioBuffer<float>& response, double sampleRate);

bool allFinite (const juce::AudioBuffer<float>& buffer);

// Finite and no denormals.
bool allFiniteAndNormal (const juce::AudioBuffer<float>& buffer);

// The same size and the same bits.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

// Every channel through the filter stages in turn, each stage starting from rest.
juce::AudioBuffer<float> filtered (const juce::AudioBuffer<float>& input, std::initializer_list<Coefficients::Ptr> stages);

// Below 150 Hz, and 500 Hz to 2 kHz (a room's reverberation time is the one of this band).
juce::AudioBuffer<float> lowBand (const juce::AudioBuffer<float>& response, double sampleRate);
juce::AudioBuffer<float> midBand (const juce::AudioBuffer<float>& response, double sampleRate);

// Sample index of a time, within the buffer (clamped before the conversion, which would overflow).
int sampleAt (const juce::AudioBuffer<float>& buffer, double sampleRate, double seconds);

// Energy of all channels over [from, to) seconds.
double energy (const juce::AudioBuffer<float>& buffer, double sampleRate, double fromSeconds = 0.0, double toSeconds = 1.0e9);

double decibels (double ratio);

// Energy above 4 kHz against energy below 1 kHz after the first 50 ms, in dB.
double brightness (const juce::AudioBuffer<float>& response, double sampleRate);

// Normalised echo density of channel 0 over [from, to) seconds: the share of samples further than
// one standard deviation from zero in each 20 ms window, against the share in Gaussian noise
// (0.3173), averaged. About 1 once the response is as dense as noise; a few isolated echoes give
// much less.
double echoDensity (const juce::AudioBuffer<float>& response, double sampleRate, double fromSeconds, double toSeconds);

// How far the 10 ms energy envelope strays from a straight decay between -5 and -35 dB of the decay
// curve: the RMS of its residual from a least-squares line, in dB.
double envelopeRoughness (const juce::AudioBuffer<float>& response, double sampleRate);

// Share of channel 0's energy near a steady sine that lies more than 2 Hz away from it, in dB: a
// static (time-invariant) reverb keeps all of it on the sine's frequency, moving delay lines
// spread it. Fails the test when the audio is too short for the analysis.
double spectralSpread (const juce::AudioBuffer<float>& response, double sampleRate, float sineHz, double fromSeconds);

// Correlation of the first two channels over the whole response: 1 for one signal on both.
double channelCorrelation (const juce::AudioBuffer<float>& response);

// The energy of the loudest 100 ms window (hop 50 ms).
double loudestWindow (const juce::AudioBuffer<float>& response, double sampleRate);
} // namespace audio_measures
